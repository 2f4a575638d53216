// Sanitizer builds only (the tests, and the program when it is built for
// them): leaks inside system libraries that Qt loads (font configuration,
// the session bus) are not ours; LeakSanitizer reads this list.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
