:p.a\b {c} $d %e #f &amp.g
:p.<h> "i @j x&rbl.y ~l !m
:p.|n _o ^p &colon.q &per.r
:p.„ ‚ á š
:p.:hp2.bold:ehp2. :hp1.italic:ehp1. :hp5.under:ehp5.
:p.v\_ w type foot (note)
