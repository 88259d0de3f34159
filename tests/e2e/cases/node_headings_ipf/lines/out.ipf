:h1 id=KIVN00002.1 Alpha
:h2 id=KIVN00003.1.1 Beta
:h3 id=KIVN00004.1.1.1 Gamma
:h4 id=KIVN00005.1.1.1.1 Delta
:h1 id=KIVN00006.2 Epsilon
:h1 id=KIVN00007.Anhang A Zeta
:h2 id=KIVN00008.Anhang A.1 Eta
