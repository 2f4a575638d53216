#pragma once

#include <gtest/gtest.h>

// ThreadSanitizer's runtime stops in its own fork handler when Qt starts a
// child process (QProcess), so a test that starts one begins with
// TEST_STARTS_CHILD_PROCESSES(): in a ThreadSanitizer build the test is
// skipped (and listed as skipped), in every other build it runs.
#if defined(__SANITIZE_THREAD__)
#define ZOLVIK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZOLVIK_THREAD_SANITIZER 1
#endif
#endif

#ifdef ZOLVIK_THREAD_SANITIZER
#define TEST_STARTS_CHILD_PROCESSES() \
    GTEST_SKIP() << "ThreadSanitizer cannot follow the start of a child process"
#else
#define TEST_STARTS_CHILD_PROCESSES() static_cast<void>(0)
#endif
