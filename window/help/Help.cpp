#include "Help.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QScreen>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "Errors.h"
#include "HandlerBinding.h"
#include "ScreenFit.h"
#include "ViewScale.h"

// Outside any namespace, as Qt's macro asks: the manual lives in this static
// library, whose resource the linker would otherwise leave out.
static void LoadManualResource()
{
    Q_INIT_RESOURCE(Manual);
}

namespace {
// The window's size at 100 %: some ninety characters of the text a line.
constexpr int kHelpWidth = 760;
constexpr int kHelpHeight = 700;
// Beside the main window where at least this much fits there.
constexpr int kLeastBesideWidth = 480;

// Markdown's code is set in the system's fixed font at that font's own size:
// here it takes the size of the text around it, and so the view's scale.
void LetCodeFollowTheText(QTextDocument& document)
{
    std::vector<std::pair<int, int>> sized;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(QTextFormat::FontPointSize))
                sized.emplace_back(it.fragment().position(), it.fragment().length());
    QTextCursor cursor(&document);
    for (const auto& [position, length] : sized) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        format.clearProperty(QTextFormat::FontPointSize);
        cursor.setCharFormat(format);
    }
}

// The text of the document's first top-level heading; empty for none.
QString FirstHeading(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() == 1)
            return block.text();
    return {};
}
}  // namespace

QString ManualText()
{
    LoadManualResource();
    QFile file(QStringLiteral(":/help/manual.md"));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("В программе нет текста справки");
    return QString::fromUtf8(file.readAll());
}

THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка"));
    setAccessibleName(QStringLiteral("Справка"));
    setSizeGripEnabled(true);

    browser_->setObjectName(QStringLiteral("HelpText"));
    // A caret that the keyboard moves, so that a screen reader reads the
    // text line by line; the text itself stays as it is.
    browser_->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    browser_->setTabChangesFocus(true);
    browser_->setOpenLinks(false);
    browser_->setMarkdown(ManualText());
    LetCodeFollowTheText(*browser_->document());
    browser_->moveCursor(QTextCursor::Start);
    // Named by the manual's title, its first heading, which a screen reader
    // then says as the help opens: Qt presents a text browser as a label,
    // and of a focused label Orca says the name alone, not the line at the
    // caret.
    const QString title = FirstHeading(*browser_->document());
    browser_->setAccessibleName(title.isEmpty() ? QStringLiteral("Текст справки") : title);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    setFocusProxy(browser_);
}

THelp::THelp(QWidget* window) : QObject(window), window_(window), action_(new QAction(QStringLiteral("Справка"), this))
{
    action_->setObjectName(QStringLiteral("HelpAction"));
    action_->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 wherever the focus is in the window, the fields included.
    action_->setShortcutContext(Qt::WindowShortcut);
    connect(action_, &QAction::triggered, this, Bind([this] { open(); }));
    window->addAction(action_);
}

THelp::~THelp()
{
    delete helpWindow_.data();
}

void THelp::open()
{
    const bool created = !helpWindow_;
    if (created) {
        // A window of its own, as the search traces are: not kept above the
        // main window, and no reason to keep the program running.
        helpWindow_ = new THelpWindow(nullptr);
        helpWindow_->setAttribute(Qt::WA_QuitOnClose, false);
        setViewScale(CurrentViewScale());
    }
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
    helpWindow_->browser()->setFocus();
}

void THelp::setViewScale(double scale)
{
    if (!helpWindow_)
        return;
    ScaleOwnFont(*helpWindow_, scale);
    // The size at the scale: a window already shown keeps its place, moved
    // onto the screen where it would leave it; a new one opens beside the
    // main window where it fits there, as a search trace does.
    const QWidget* main = window_->window();
    const QScreen* screen = main->screen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    // The frame's margins as the main window's (the help window has none
    // before it is shown).
    const QMargins frame(main->geometry().left() - main->frameGeometry().left(),
                         main->geometry().top() - main->frameGeometry().top(),
                         main->frameGeometry().right() - main->geometry().right(),
                         main->frameGeometry().bottom() - main->geometry().bottom());
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize wanted = (QSize(ScaledLength(kHelpWidth, scale), ScaledLength(kHelpHeight, scale)) + extra)
                             .boundedTo(available.size());
    const QRect place =
        helpWindow_->isVisible()
            ? FitOnScreen(QRect(helpWindow_->frameGeometry().topLeft(), wanted), available)
            : PlaceBeside(main->frameGeometry(), wanted,
                          QSize(std::min(ScaledLength(kLeastBesideWidth, scale), wanted.width()), wanted.height()),
                          available);
    helpWindow_->setGeometry(place.marginsRemoved(frame));
}
