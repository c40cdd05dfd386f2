#pragma once
// Resource numbers of the combo box tests.

#define IDD_COMBO_TEST 9501
#define IDC_COMBO_LIST 1101
#define IDC_COMBO_FAVORITES 1138
#define IDC_COMBO_LEVEL 1140
#define IDC_COMBO_NEXT 1150
#define IDC_COMBO_PLAIN 1151
