# Read by ctest after the discovered tests: tests that read the call stack
# depend on the frames the compiler lays out, which the sanitizer build
# changes, so they carry the label "no-sanitizer" and stay out of the
# sanitizer run of .ci/run.
foreach(_test IN ITEMS
    HVLog.CapturedFramesStartAtTheCaller
    JSONDecoding.SenderIsTheCallerOutsideTheHelper
    de_DE.JSONDecoding.SenderIsTheCallerOutsideTheHelper)
  set_tests_properties(${_test} PROPERTIES LABELS no-sanitizer)
endforeach()
