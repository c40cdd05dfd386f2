/*
 * Dialog template ids (901 to 907) and control ids as plain macros, so a resource script can
 * include them as well as C++; ids within each group must stay distinct for lookups to work.
 */
#pragma once
// Test templates of the dialog framework tests.
#define IDD_FW_DESC 901
#define IDD_FW_PLAIN 902
#define IDD_FW_LONG 903
#define IDD_FW_CHILD 904
#define IDD_FW_FRAME 905
#define IDD_FW_RESIZE 906
#define IDD_FW_HOST 907

#define IDC_FW_START 1001
#define IDC_FW_LABEL 1002
#define IDC_FW_EDIT 1003
#define IDC_FW_COMBO 1004
#define IDC_FW_EQUALS 1005
#define IDC_FW_BRACKET 1006
#define IDC_FW_BREAK 1007
#define IDC_FW_PICTURE 1087
#define IDC_FW_LONG 1010
#define IDC_FW_ZERO_STATIC 0

#define IDC_FW_WIDE 1101
#define IDC_FW_RIGHT 1102
#define IDC_FW_CENTRED 1103
#define IDC_FW_FULL 1104
#define IDC_FW_NOTIFIED 1105
#define IDC_FW_BOTTOM 1106
