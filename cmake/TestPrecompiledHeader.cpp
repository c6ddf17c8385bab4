// The unit the test units' precompiled header is built with (cmake/VelmoTargets.cmake, velmo_add_test_pch).
