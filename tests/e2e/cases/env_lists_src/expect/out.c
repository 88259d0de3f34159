/*
    One
*/
/*
    Two
*/
/*
    Six
*/
/*
    Term one Def
*/
/*
    Raw
*/
/*
    X Xl
*/
/*
    B Bl
*/
/*
    I Il
*/
/*
    T] Tl
*/
/*
    Out
*/
/*
    In
*/



