// The ThreadSanitizer build's run-time options, built into every test program there, so
// that a test runs alike from ctest, tools/test.sh or by hand, with no environment to set.
extern "C" {

#ifdef DESKLY_TSAN_SUPPRESSIONS
__attribute__((visibility("default"), used)) const char* __tsan_default_options() {
    return "suppressions=" DESKLY_TSAN_SUPPRESSIONS " second_deadlock_stack=1";
}
#endif
}
