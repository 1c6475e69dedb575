/* A print-server client library that loads but lacks nearly everything:
   what a partial or mismatched install looks like to the program, found
   first through LD_LIBRARY_PATH. */
const char *cupsServer(void) { return "/nonexistent"; }
