// Version of the library, for callers that load it at run time.
extern "C" const char* QelHxLibraryVersion() { return "2.0.0"; }
