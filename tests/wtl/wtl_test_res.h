/*
 * Defines the string, dialog and control numbers; the names with MISSING let tests ask for absent
 * resources.
 */
#pragma once
// Resource numbers of the layer's tests.

#define IDS_TEST_SHORT 221
#define IDS_TEST_LONG 4000
#define IDS_TEST_MISSING 4001

#define IDD_TEST_FORM 100
#define IDD_TEST_CHILD 101
#define IDD_TEST_MISSING 199
#define IDC_TEST_LABEL 1001
#define IDC_TEST_PUSH 1002
#define IDC_TEST_EDIT 1003
#define IDC_TEST_OWNERDRAW 1004
#define IDC_TEST_COMBO 1005
#define IDC_TEST_CHILD_LABEL 1101
