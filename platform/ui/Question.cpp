#include "platform/ui/Question.h"

#include "foundation/DialogProtocol.h"
#include "foundation/Language.h"
#include "foundation/TextUtil.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Theme.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

// The text with a zero-width space after every character of each word wider than `width` pixels,
// so that wrapping may break such a word anywhere.
QString breakable(const QString& text, const QFontMetrics& fm, int width) {
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString out;
    qsizetype done = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (fm.horizontalAdvance(m.captured()) <= width) continue;
        out += QStringView(text).mid(done, m.capturedStart() - done);
        for (QChar ch : m.capturedView()) (out += ch) += QChar(0x200B);
        done = m.capturedEnd();
    }
    out += QStringView(text).mid(done);
    return out;
}

} // namespace

Question::Question() : Form("Question", 4680, 3090) {
    // No control box: the box is answered by its buttons (Esc and closing give the answer that loses
    // nothing, No but for QstEscYes).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetMovable(false);
    SetCaption("*");
    cBtn.Load(0, Design{.Left = 2415, .Top = 2595, .Width = 1200, .Height = 330, .Caption = "&Yes", .Tag = "1101"});
    cBtn.Load(1, Design{.Left = 990, .Top = 2595, .Width = 1200, .Height = 330, .Caption = "&No", .Tag = "1102"});
    eLgd.SetAutoSize(true);
    eLgd.SetAlignment(2);
    m_view = new QScrollArea(this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setWidget(eLgd.widget());
    // The view shows the form's own background behind the text.
    eLgd.widget()->setAutoFillBackground(false);
    connectEvents();
}

void Question::connectEvents() {
    cBtn.Connect(&Control::Click, this, &Question::cBtn_Click);
}

void Question::Form_Load() {
    SetCaption(GetText(QstMsgMode ? 0x1200 : 0x1100));
    // Line breaks of the texts are line feeds; the notes of an update may bring CR LF. The label
    // has no hot key, so every "&" of the text is shown.
    const std::string text = ReplStr("&", "&&", ReplStr(std::string(ChrCrLf), std::string(1, ChrLf), QstText));
    // A box never wider than about two thirds of the work area, nor taller than the work area: the
    // text wraps within that width, and a text still too tall scrolls beside its scroll bar.
    const QRect area = WorkAreaPx();
    const float maxW = std::floor(float(area.width()) * 2 / 3) * TwpX - 900;
    const float maxH = float(area.height()) * TwpY - 1500;
    showText(text, maxW);
    const bool scrolls = eLgd.Height() > maxH;
    const float barW = scrolls ? float(m_view->verticalScrollBar()->sizeHint().width()) * TwpX : 0;
    if (scrolls) showText(text, maxW - barW);
    const float viewW = eLgd.Width() + barW, viewH = std::min(eLgd.Height(), maxH);
    // Wide enough for its buttons, whatever the text.
    const float buttonsW = QstMsgMode ? 1200 + 600 : 2700 + 600;
    SetWidth(std::max(viewW + 900, buttonsW));
    const float c = GetClientW(*this, true) / 2;
    eLgd.Move(0, 0);
    m_view->setGeometry(pxX(c - viewW / 2), pxY(150), pxX(viewW), pxY(viewH));
    m_view->setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
    const float t = viewH + 450;
    SetHeight(t + 1050);
    IniForm(*this);
    if (QstMsgMode) {
        cBtn(1).SetVisible(false);
        cBtn(0).Move(c - 600, t);
        cBtn(0).SetCaption(GetText(0x0002));
        SetQuitButton(&cBtn(0));
    } else {
        cBtn(1).Move(c - 1350, t);
        cBtn(0).Move(c + 150, t);
        // Closing the question without a button never counts as the answer that loses something.
        SetQuitButton(&cBtn(QstEscYes ? 0 : 1));
    }
    AppHelpFile.clear();
}

void Question::showText(const std::string& text, float maxWidth) {
    eLgd.SetWordWrap(false);
    eLgd.SetCaption(text);
    if (eLgd.Width() <= maxWidth) return;
    auto* label = static_cast<QLabel*>(eLgd.widget());
    label->setText(breakable(label->text(), QFontMetrics(label->font()), pxX(maxWidth)));
    eLgd.SetWidth(maxWidth);
    eLgd.SetWordWrap(true);
}

void Question::Form_Activate() {
    PlaySnd(2, true);
    MvMouseTo(cBtn(!QstMsgMode && QstDefNo ? 1 : 0));
}

void Question::cBtn_Click(int Index) {
    PlaySnd(1, false);
    DlgClosed = true;
    DlgResult = Index == 0 ? -1 : 0;
    AppHelpFile = GetHelpFile();
    Hide();
}

} // namespace tf
