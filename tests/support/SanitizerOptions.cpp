// Run-time options of AddressSanitizer for the test binary (read only when
// it is built with the sanitizer).
//
// LeakSanitizer's exit-time scan can trip over the dynamic TLS of Qt's
// image-format plugins ("Tracer caught signal 11" on a bogus DTLS range)
// when a single test runs on its own, as ctest runs them. Not intercepting
// __tls_get_addr avoids that; leak detection stays on.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
