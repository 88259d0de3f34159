:h1 id=KIVN00002.Annexe A Zeta
