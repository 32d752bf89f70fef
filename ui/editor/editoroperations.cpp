#include "ui/editor/editorstate.h"

EditorOperations FileEditorOperations(FileSystem&) {
    return {};
}
