-V

manual.HLP

manual.SCR
