// The Qt Tests share the catalogue helpers of the GoogleTests.
#include "gtsupport_Lookup.cpp"
