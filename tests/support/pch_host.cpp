// The source that makes the test binaries' precompiled header
// (tests/CMakeLists.txt); the header itself is all it needs.
