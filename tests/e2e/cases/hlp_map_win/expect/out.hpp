(* mapping of out.rtf for Pascal, made with KIV6 *)

const Inhaltsverzeichnis=	$1000;	(* Inhaltsverzeichnis *)
const intro            =	$1001;	(* Intro *)
const Secondpart       =	$1002;	(* Second part *)
const Third            =	$0007;	(* Third *)
