    Hello.
*/

/*  ##############################################################
    # @(#) out.c - made with KIV Release 6 Patchlevel 13 for DOS
