:userdoc.
:docprof toc=1234.
:title.Unknown
:h1 id=KIVN00002.1 Lists
:ul.
:li. One
:ol compact.
:li. Two
:eol.
:eul.
:dl break=none tsize=4.
:dt.:hp2.Key:ehp2.
:dd. Value
:edl.
:dl break=none tsize=9.
:dt.W
:dd. Wide
:edl.
:h2 id=KIVN00003.1.1 Blocks
:lm margin=6.
:p.Quoted
:lm margin=1.
:lines align=center.
:p.Centred
:elines.
:lines align=right.
:p.Right
:elines.
:lines align=left.
:p.Left
:elines.
:euserdoc.


