// Numbers of the module's dialog templates and of the controls in them, shared by the
// resource script and the code. A control number names its place in one template; the
// same number may mean another control in another template.
#pragma once

// Dialog templates.
#define IDD_MAIN_FRAME              221
#define IDD_PREVIEW                 304

// Main window (template 221).
#define IDC_PRESCAN                 1007
#define IDC_SCAN                    1015
#define IDC_OK                      1016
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
#define IDC_FAVORITES               1138
#define IDC_FAVORITE_SAVE           1139
#define IDC_FAVORITE_SET_DEFAULT    1140
#define IDC_FAVORITE_DELETE         1141
#define IDC_FAVORITE_RENAME         1142
