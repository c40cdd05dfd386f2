#pragma once
// Resource numbers of the layer's tests.

#define IDS_TEST_SHORT 221
#define IDS_TEST_LONG 4000
#define IDS_TEST_MISSING 4001
