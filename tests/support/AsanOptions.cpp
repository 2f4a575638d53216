// Options of the address sanitizer for the test binary (used only when it is
// built with it). The sanitizer's tracking of dynamic thread-local storage
// misreads glibc's tables in some builds of this binary and makes the leak
// check at exit crash ("Tracer caught signal 11") after the tests passed;
// leaving __tls_get_addr alone avoids that and keeps the leak check.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
