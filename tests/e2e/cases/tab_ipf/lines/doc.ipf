:table cols='2 1 1'.
:row.
:c.a
:c.b
:c.c
:row.
:c.dd
:c.e
:c.f
:etable.
:table cols='1 1'.
:row.
:c.x
:c.y
:row.
:c.z
:c.
:etable.
