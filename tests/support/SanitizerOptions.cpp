// The sanitizer builds' run-time options, built into every test program there, so that a
// test runs alike from ctest, tools/test.sh or by hand, with no environment to set.
extern "C" {

#ifdef DESKLY_TSAN_SUPPRESSIONS
__attribute__((visibility("default"), used)) const char* __tsan_default_options() {
    return "suppressions=" DESKLY_TSAN_SUPPRESSIONS " second_deadlock_stack=1";
}
#endif

#ifdef DESKLY_LSAN_SUPPRESSIONS
// Leaks of our own code fail the test program at its end.
__attribute__((visibility("default"), used)) const char* __asan_default_options() { return "detect_leaks=1"; }
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "suppressions=" DESKLY_LSAN_SUPPRESSIONS " print_suppressions=0";
}
#endif
}
