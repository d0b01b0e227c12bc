// The keys and the keyboard focus as the forms layer hands them to the forms: which keys reach
// KeyPress as characters, where Tab moves the focus, and what Alt and a letter does in a list.

#include "platform/QtConvert.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"
#include "tests/platform/ui/UiFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>
#include <vector>

using namespace tf;
using tf::test::WaitUntil;

namespace {

class Host : public Form {
public:
    Host() : Form("Host", 7200, 6000) {}
};

class KeysTest : public test::UiFixture {
protected:
    void showForm() {
        form.Show();
        ASSERT_TRUE(WaitUntil([this] { return form.isActiveWindow(); }));
    }
    Host form;
};

// A key press and release as an X11 keyboard delivers them, with the character the key carries.
void press(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &up);
}

} // namespace

TEST_F(KeysTest, DeleteIsAnEditingKeyAndNeverReachesKeyPressAsACharacter) {
    // A box that takes digits and "." only, as the stock editor's quantity box: every other
    // character is dropped, Backspace included.
    TextBox box(&form, {.Left = 120, .Top = 120, .Width = 2400, .Height = 300});
    std::vector<int> typed;
    QObject::connect(&box, &Control::KeyPress, [&](int& k) {
        typed.push_back(k);
        if (!(k >= '0' && k <= '9') && k != '.') k = 0;
    });
    std::vector<int> down;
    QObject::connect(&box, &Control::KeyDown, [&](int& code, int) { down.push_back(code); });
    showForm();
    auto* edit = static_cast<QLineEdit*>(box.widget());
    box.SetFocus();
    struct Case {
        const char* name;
        int key;
        QString text; // what X11 gives the key
        int cursor;
        std::string shown;
        std::vector<int> typed;
        int code;
    } cases[] = {
        {"Delete removes the digit after the cursor", Qt::Key_Delete, QStringLiteral("\x7f"), 0, "5", {}, vbKeyDelete},
        {"Backspace is a character, which the filter drops",
         Qt::Key_Backspace,
         QStringLiteral("\b"),
         1,
         "25",
         {8},
         vbKeyBack},
        {"a digit is typed", Qt::Key_7, QStringLiteral("7"), 2, "257", {'7'}, '7'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetText("25");
        edit->setCursorPosition(c.cursor);
        typed.clear();
        down.clear();
        press(edit, c.key, c.text);
        EXPECT_EQ(FromQ(edit->text()), c.shown);
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(down, std::vector<int>{c.code});
    }
}
