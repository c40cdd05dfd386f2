/*
 * Plain macros, because a resource script can use preprocessor constants but not C++ ones; the
 * radio and pair ids run consecutively.
 */
#pragma once
// Resource numbers of the skinned-control tests' dialogs.
#define IDD_SKIN_TEST 9201
#define IDD_SKIN_PAIR 9202

#define IDC_EDIT_BEFORE 1000
#define IDC_CHECK 1001
#define IDC_CHECK_LONG 1002
#define IDC_RADIO1 1011
#define IDC_RADIO2 1012
#define IDC_RADIO3 1013
#define IDC_EDIT_AFTER 1020
#define IDC_PUSH 1030
#define IDC_HEADER 1031
#define IDC_TOOL 1032
#define IDC_DROP 1033
#define IDC_PAIR1 1041
#define IDC_PAIR2 1042
