// Numbers of the module's dialog templates and of the controls in them, shared by the
// resource script and the code. A control number names its place in one template; the
// same number may mean another control in another template.
#pragma once

// Dialog templates.
#define IDD_MAIN_FRAME              221
#define IDD_PREVIEW                 304

// Main window (template 221).
#define IDC_PRESCAN                 1007
// 1015 is also IDC_ADJ_CONTRAST in template 220, so a command number means something only together
// with the window it came from: the same 1015 is the scan control here and the contrast control
// there.
#define IDC_SCAN                    1015
#define IDC_OK                      1016
// The numbers 1028 to 1031 return in template 220 as the shadow, gamma, brightness and contrast
// sliders. A lookup by number must therefore use the handle of the window made from the right
// template.
#define IDC_ZOOM_IN                 1028
#define IDC_ZOOM_OUT                1029
#define IDC_ROTATE                  1030
#define IDC_AUTO_CROP               1031
#define IDC_FLIP                    1032
#define IDC_COLLAPSE                1033
#define IDC_EXPAND                  1034
#define IDC_PAGE_AREA               1045
#define IDC_RESET                   1048
#define IDC_INFO_IMAGE_TYPE         1049
#define IDC_INFO_RESOLUTION         1050
#define IDC_INFO_SIZE               1054
#define IDC_INFO_DOC_SIZE           1056
#define IDC_INFO_DOC_SOURCE         1057
// Header and footer numbers follow no fixed distance: histogram is 1059 and 1062, colour 1060 and
// 1061, adjustment 1064 and 1070. Pair them by name, not by arithmetic. The scan settings header
// has no footer number, and 1065, amid the headers, is the information group.
#define IDC_HEADER_HISTOGRAM        1059
#define IDC_HEADER_COLOR            1060
#define IDC_FOOTER_COLOR            1061
#define IDC_FOOTER_HISTOGRAM        1062
#define IDC_HEADER_SCAN_SETTINGS    1063
#define IDC_HEADER_ADJUSTMENT       1064
#define IDC_INFO_GROUP              1065
#define IDC_HEADER_FILTERS          1066
#define IDC_HEADER_PREFERENCES      1068
#define IDC_FOOTER_ADJUSTMENT       1070
#define IDC_FOOTER_FILTERS          1071
#define IDC_FOOTER_PREFERENCES      1072
#define IDC_PREVIEW_HOST            1087
// The five favourites controls run without a gap from 1138 to 1142, but the numbers are not theirs
// alone: 1140 is also a label in template 336 and the background value in template 216.
#define IDC_FAVORITES               1138
#define IDC_FAVORITE_SAVE           1139
#define IDC_FAVORITE_SET_DEFAULT    1140
#define IDC_FAVORITE_DELETE         1141
#define IDC_FAVORITE_RENAME         1142

// Dialog templates of the message boxes, the auxiliary dialogs and the settings pages.
#define IDD_RETRY_MESSAGE           341
#define IDD_RETRY_PORT_MESSAGE      342
#define IDD_RETRY_USER_MESSAGE      357
#define IDD_MESSAGE                 309
#define IDD_QUESTION                329
#define IDD_WAITING                 344
#define IDD_PROGRESS                219
#define IDD_ABOUT                   305
#define IDD_AUTHENTICATION          356
#define IDD_BASIC_PAGE              129
#define IDD_ADJUSTMENT_PAGE         220
#define IDD_COLOR_MANAGEMENT_PAGE   336
#define IDD_FILTERS_PAGE            216
#define IDD_HISTOGRAM_PAGE          337
#define IDD_PREFERENCES_PAGE        308

// Message boxes, question box (309, 329, 341, 342, 357).
#define IDC_MSG_ICON                1100
// One set of numbers serves all five message templates, so changing one here affects each of them
// that holds the control.
#define IDC_MSG_TEXT                1101
#define IDC_MSG_CONFIGURE           1121

// Waiting window (344).
#define IDC_WAIT_TEXT               1126

// Progress window (219).
#define IDC_PROGRESS_LINE0          1103
#define IDC_PROGRESS_BAR0           1020
#define IDC_PROGRESS_LINE1          1104
#define IDC_PROGRESS_BAR1           1022
#define IDC_PROGRESS_START          1152
#define IDC_PROGRESS_CANCEL         1021

// About dialog (305).
#define IDC_ABOUT_WEB_SITE          1094
#define IDC_ABOUT_UPDATE            1095
#define IDC_ABOUT_PICTURE           1019
#define IDC_ABOUT_NAME              1096
#define IDC_ABOUT_VERSION           1097
#define IDC_ABOUT_COPYRIGHT         1098

// Authentication dialog (356).
#define IDC_AUTH_USER_LABEL         1158
#define IDC_AUTH_USER               1148
// The hints are not numbered in the order of their fields: user is 1163, password 1161 and
// confirmation 1162, whereas the labels do run in order from 1158 to 1160.
#define IDC_AUTH_USER_HINT          1163
#define IDC_AUTH_PASSWORD_LABEL     1159
#define IDC_AUTH_PASSWORD           1155
#define IDC_AUTH_PASSWORD_HINT      1161
#define IDC_AUTH_CONFIRM_LABEL      1160
#define IDC_AUTH_CONFIRM            1154
#define IDC_AUTH_CONFIRM_HINT       1162
#define IDC_AUTH_OK                 1156
// Differs from the Windows IDCANCEL (2), which the dialog manager sends for Esc, so a handler for
// 1157 alone does not see that key.
#define IDC_AUTH_CANCEL             1157

// Scan settings page (129).
#define IDC_BASIC_COLOR_GROUP       1055
#define IDC_BASIC_COLOR_MODE        1018
#define IDC_BASIC_RESOLUTION_GROUP  1056
#define IDC_BASIC_RESOLUTION        1013
#define IDC_BASIC_PAPER_GROUP       1057
#define IDC_BASIC_PAPER             1014
#define IDC_BASIC_WIDTH             1044
#define IDC_BASIC_WIDTH_SPIN        1092
#define IDC_BASIC_HEIGHT            1045
#define IDC_BASIC_HEIGHT_SPIN       1093
#define IDC_BASIC_UNIT_LABEL        1130
#define IDC_BASIC_UNIT              1036
#define IDC_BASIC_SCALE             1077
#define IDC_BASIC_SCALE_SPIN        1026
#define IDC_BASIC_SOURCE_GROUP      1098
#define IDC_BASIC_SOURCE            1099
#define IDC_BASIC_LONG_EDGE         1117
#define IDC_BASIC_SHORT_EDGE        1118

// Tone-adjustment page (220).
#define IDC_ADJ_GROUP               1067
#define IDC_ADJ_CHANNEL_LABEL       1079
#define IDC_ADJ_CHANNEL             1076
#define IDC_ADJ_BRIGHTNESS_LABEL    1080
#define IDC_ADJ_BRIGHTNESS          1014
// Spins run from 1071 to 1075 in the order brightness, contrast, highlight, shadow, gamma, and
// each label is its spin plus 9, as in 1071 + 9 = 1080. Value fields and sliders break this order.
#define IDC_ADJ_BRIGHTNESS_SPIN     1071
#define IDC_ADJ_BRIGHTNESS_SLIDER   1030
#define IDC_ADJ_CONTRAST_LABEL      1081
#define IDC_ADJ_CONTRAST            1015
#define IDC_ADJ_CONTRAST_SPIN       1072
#define IDC_ADJ_CONTRAST_SLIDER     1031
#define IDC_ADJ_HIGHLIGHT_LABEL     1082
// From here the slider is the value field plus 20 (1007 and 1027), while for brightness and
// contrast it is plus 16 (1014 and 1030). No single offset covers all five rows.
#define IDC_ADJ_HIGHLIGHT           1007
#define IDC_ADJ_HIGHLIGHT_SPIN      1073
#define IDC_ADJ_HIGHLIGHT_SLIDER    1027
#define IDC_ADJ_SHADOW_LABEL        1083
#define IDC_ADJ_SHADOW              1008
#define IDC_ADJ_SHADOW_SPIN         1074
#define IDC_ADJ_SHADOW_SLIDER       1028
#define IDC_ADJ_GAMMA_LABEL         1084
#define IDC_ADJ_GAMMA               1009
#define IDC_ADJ_GAMMA_SPIN          1075
#define IDC_ADJ_GAMMA_SLIDER        1029
#define IDC_ADJ_AUTO                1068
#define IDC_ADJ_INVERT              1069

// Colour-management page (336).
#define IDC_CM_GROUP                1139
#define IDC_CM_INTENT_LABEL         1141
#define IDC_CM_INTENT               1145
#define IDC_CM_PROFILE_LABEL        1140
#define IDC_CM_PROFILE              1124
#define IDC_CM_INTENT_IMAGE         1120

// Filters page (216).
#define IDC_FLT_GROUP               1089
#define IDC_FLT_BLUR_LABEL          1149
#define IDC_FLT_SHARP_LABEL         1150
#define IDC_FLT_SHARPNESS           1090
#define IDC_FLT_DESCREEN            1138
#define IDC_FLT_FRINGE              1137
#define IDC_FLT_BACKGROUND_GROUP    1093
#define IDC_FLT_BACKGROUND          1140
#define IDC_FLT_BACKGROUND_SPIN     1141
#define IDC_FLT_BACKGROUND_SLIDER   1094
#define IDC_FLT_AUTO                1134
#define IDC_FLT_BACKGROUND_LABEL    1146

// Histogram page (337).
#define IDC_HIST_GROUP              1143
#define IDC_HIST_CHANNEL_LABEL      1079
// The channel label shares 1079 with template 220, but the channel control does not: it is 1146
// here and 1076 there. In template 216, 1146 is the background label.
#define IDC_HIST_CHANNEL            1146
#define IDC_HIST_GRAPH              1147
#define IDC_HIST_LEVEL              1148
#define IDC_HIST_COUNT              1126
#define IDC_HIST_MEAN               1132
#define IDC_HIST_PIXELS             1130

// Preferences page (308).
#define IDC_PREF_TRANSPARENCY_LABEL 1119
#define IDC_PREF_TRANSPARENCY_GROUP 1109
#define IDC_PREF_TRANSPARENCY       1105
#define IDC_PREF_OPACITY_LABEL      1106
#define IDC_PREF_OPACITY            1107
#define IDC_PREF_OPACITY_SPIN       1110
#define IDC_PREF_OPACITY_SLIDER     1108
#define IDC_PREF_OPTIONS_LABEL      1122
#define IDC_PREF_OPTIONS_GROUP      1112
#define IDC_PREF_PRESCAN_ON_START   1131
#define IDC_PREF_AUTO_CROP          1132
#define IDC_PREF_AUTO_ADJUST        1133
#define IDC_PREF_START_FROM_SCANNER 1137
#define IDC_PREF_AUTO_FIRST_PAGE    1164
#define IDC_PREF_PORT_LABEL         1120
#define IDC_PREF_PORT_GROUP         1111
#define IDC_PREF_PORT               1125
#define IDC_PREF_CHANGE_PORT        1121
#define IDC_PREF_AUTH_LABEL         1123
#define IDC_PREF_AUTH_GROUP         1113
// 1126 has three meanings: the user ID here, the pixel count field in template 337 and the text of
// the waiting window in template 344.
#define IDC_PREF_USER_ID            1126
#define IDC_PREF_CHANGE_USER        1124
