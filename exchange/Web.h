#pragma once
// Form Web: the current palette's name and the two web addresses of its header as links, and the
// palette as a web page with three options (add the page to the local site, show the stock, draw
// realistic threads). The dialog only records the choice; the main window acts on it.
//
// Inputs: WebPalName (foundation/DialogProtocol.h), WebAddr1 and WebAddr2 (library/FileFormats.h).
// An address is offered only when the browser would be asked to open it, and as it would be
// (BrowserAddress: trimmed, "http://" before a plain web address); any other counts as empty.
// Results: DlgResult 0 nothing to do, 1 open WebLink (the address clicked, as offered), 2 the page
// alone, 3 the page added to the site. The three options
// (optWebAddDB, optWebStock, optWebTextr) change at once, whatever closes the dialog.

#include "foundation/DialogProtocol.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <array>
#include <string>

namespace tf {

class Web : public Form {
    Q_OBJECT
public:
    Web();

    ControlArray<Label> eLgd{this, "eLgd"};
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    ControlArray<CheckBox> cOpt{this, "cOpt"};
    ControlArray<Label> eOpt{this, "eOpt"};

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void connectEvents();
    void cBtn_Click(int Index);
    void cOpt_Click(int Index);
    void eLgd_Click(int Index);
    void eOpt_Click(int Index);
    void cOpt_GotFocus(int Index);
    void cOpt_LostFocus(int Index);

    // The addresses offered by eLgd(2) and eLgd(3); empty when there is none to open.
    std::array<std::string, 2> m_addr;
};

} // namespace tf
