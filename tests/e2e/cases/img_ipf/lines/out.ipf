:artwork align=left name='pic.bmp'.
:artwork align=center name='pic.bmp'.
:artwork align=right name='pic.bmp'.
