// The namespace a test source puts its code in: in a unity build CMake
// defines MARROWLARK_UNITY_ID afresh for each source of a batch, so helpers and
// test classes of the same name in two batch mates do not meet. A source
// compiled alone takes this one. No include guard: each source of a batch
// checks for its own definition.
#ifndef MARROWLARK_UNITY_ID
#define MARROWLARK_UNITY_ID marrowlark_test_alone
#endif
