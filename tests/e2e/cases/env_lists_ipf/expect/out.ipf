:userdoc.
:docprof toc=1234.
:title.Unknown
:ul.
:li. One
:eul.
:ol.
:li. Two
:li. Six
:eol.
:dl break=none tsize=4.
:dt.:hp2.Term one:ehp2.
:dd. Def
:dt.:hp2.:ehp2.
:dd. Raw
:edl.
:dl break=none tsize=9.
:dt.X
:dd. Xl
:edl.
:dl break=none tsize=9.
:dt.:hp2.B:ehp2.
:dd. Bl
:edl.
:dl break=none tsize=9.
:dt.:hp1.I:ehp1.
:dd. Il
:edl.
:dl break=none tsize=9.
:dt.T]
:dd. Tl
:edl.
:ul compact.
:li. Out
:ol compact.
:li. In
:eol.
:eul.
:euserdoc.


