# Read by ctest after the discovered tests: tests that leave the process
# without a descriptor, or preload a library of the build into programs
# that are not, fail in the sanitizer build for the sanitizers' own sake
# (their runtime opens files as it goes, and an instrumented library wants
# its runtime loaded first), so they carry the label "no-sanitizer" and
# stay out of the sanitizer run of .ci/run.
foreach(_test IN ITEMS
    ConversionWorkFolderTests.ARunOutOfDescriptorsFailsInWordsAndLeavesNoWorkFolder)
  set_tests_properties(${_test} PROPERTIES LABELS no-sanitizer)
endforeach()
