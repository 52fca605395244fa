#pragma once
// A dialog resource: caption, size and controls in dialog units, as the
// resource tables in src/resources declare them.
#include <QString>
#include <QStringList>
#include <vector>

namespace ui {

enum class Kind {
    Label,      // static text
    GroupBox,
    Edit,
    Button,     // push button; the default button carries S_DEFAULT
    CheckBox,   // two-state; S_3STATE makes it three-state
    Radio,      // radio button; S_GROUP starts a new group
    Combo,      // S_DROPLIST (default) or S_DROPDOWN (editable), S_SORT
    ListBox,    // S_SORT
    ListView,   // report view with columns
    Tree,       // S_CHECKBOXES
    Progress,
    Spin,
    Tab,
    Grid,       // the grid control (rows, columns, text matrix)
    Sheet,      // placeholder where a property sheet is embedded
    Custom,     // a window created by the owning class (e.g. a shared control)
};

// Style flags of a control template.
enum : unsigned {
    S_DISABLED = 1u << 0,
    S_HIDDEN = 1u << 1,
    S_READONLY = 1u << 2,
    S_PASSWORD = 1u << 3,
    S_NUMBER = 1u << 4,
    S_MULTILINE = 1u << 5,
    S_SORT = 1u << 6,
    S_DROPLIST = 1u << 7,
    S_DROPDOWN = 1u << 8,
    S_GROUP = 1u << 9,
    S_DEFAULT = 1u << 10,
    S_3STATE = 1u << 11,
    S_CHECKBOXES = 1u << 12,
    S_NOTIFY = 1u << 13,
    S_CENTER = 1u << 14,
    S_RIGHT = 1u << 15,
    S_VSCROLL = 1u << 16,
    S_SINGLESEL = 1u << 17,
    S_BORDER = 1u << 18,
};

struct ControlTemplate {
    int id = -1;            // -1: a static without id
    Kind kind = Kind::Label;
    QString text;
    int x = 0, y = 0, cx = 0, cy = 0;   // dialog units
    unsigned style = 0;
    int limit = 0;          // maximum text length of an edit; 0 = none
};

struct DialogTemplate {
    int resourceId = 0;
    QString caption;
    int cx = 0, cy = 0;     // dialog units
    std::vector<ControlTemplate> controls;
    QString fontName = QStringLiteral("MS Shell Dlg");
    int fontPointSize = 8;
};

// Resource registry: the tables of src/resources register their templates,
// dialogs look them up by id.
void RegisterTemplate(const DialogTemplate& t);
const DialogTemplate* FindTemplate(int resourceId);
// Builds and registers the template only when its id is not registered yet;
// dialogs call this before their first lookup, so no start-up order matters.
// Returns the id, for a dialog's constructor to pass on.
int RegisterTemplateOnce(int resourceId, DialogTemplate (*build)());
// The ids of every template registered so far, in ascending order.
std::vector<int> RegisteredTemplateIds();
// The ids that a second builder asked for with a template that differs from
// the one registered first: one of the two dialogs shows the other's
// controls. In ascending order.
std::vector<int> TemplateIdClashes();

}  // namespace ui
