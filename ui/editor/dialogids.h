#pragma once

// The editor's dialogs and their controls, for its resource script and its code.
#define IDD_LIBRARY_NAME 100
#define IDD_PICK_LIBRARY 101
#define IDD_PICK_AREAS 102
#define IDD_HISTORY 103
#define IDD_UNSAVED_EDITS 104
#define IDD_GUARD 105
#define IDD_LAYER_ORDER 106

#define IDC_NAME 1000
#define IDC_LIST 1001
#define IDC_SOURCE 1002
#define IDC_MESSAGE 1003
#define IDC_WARNING_ICON 1004
#define IDC_ADD_TO_LIBRARY 1005
#define IDC_SAVE_AS_NEW_LIBRARY 1006
#define IDC_INSTALL_ANYWAY 1007
#define IDC_PUT_IN_LAYER_ORDER 1008
#define IDC_INSTALL_IN_FILE_ORDER 1009
