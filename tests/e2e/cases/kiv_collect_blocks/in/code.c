/* Sample input pairing an !include line with one C variable declaration. */
!include nothing
int x;
