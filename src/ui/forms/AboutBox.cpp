/*
 * Builds the about box and draws its panels and raised title. The constructor looks up the
 * application style once and takes the colours from the palette, or fixed black, white and greys
 * for the plain look. Both address links share one path: a click reaches OpenProjectAddress, which
 * checks the scheme before the system opener gets the address. A missing address hides its row,
 * and with both missing the whole link panel goes.
 */
#include "ui/forms/AboutBox.h"
#include "platform/qt/QtText.h"

#include "editor/LinkText.h"
#include "ui/LanguageFiles.h"
#include "ui/ProjectInfo.h"
#include "ui/forms/VisualStyles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zelvo {

bool OpenProjectAddress(std::u16string_view address)
{
    // The scheme is checked before a QUrl is built, so a refused address never reaches the
    // desktop. The result is openUrl's own; the link labels ignore it.
    if (address.empty() || !IsTrustedLinkScheme(address))
        return false;
    return QDesktopServices::openUrl(QUrl(Q(address)));
}

} // namespace zelvo

namespace {

QColor ToQ(TColor c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQ(const QColor& c)
{
    return RGBColor(c.red(), c.green(), c.blue());
}

// A panel filled top to bottom with a gradient.
class GradientPanel final : public QWidget {
public:
    GradientPanel(const QColor& from, const QColor& to, QWidget* parent)
        : QWidget(parent), from_(from), to_(to)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The end point follows the current height, so a resized panel still ends in to_ at its
        // bottom edge.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, from_);
        gradient.setColorAt(1, to_);
        painter.fillRect(rect(), gradient);
    }

private:
    QColor from_, to_;
};

// A link label: the address shown underlined, opened through the system when clicked.
QLabel* LinkLabel(std::u16string_view shown, std::u16string_view address, const QColor* colour,
                  QWidget* parent)
{
    auto* label = new QLabel(parent);
    const QString style = colour ? QStringLiteral(" style=\"color:%1\"").arg(colour->name()) : QString();
    // Escaping keeps a quote or ampersand in an address from breaking the markup. All three texts
    // go into one arg() call, which fills the places in a single pass; chained calls would take a
    // %2 inside an address for a place to fill.
    label->setText(QStringLiteral("<a href=\"%1\"%2>%3</a>")
                       .arg(Q(address).toHtmlEscaped(), style, Q(shown).toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QLabel does not open external links by itself unless told to, so a click only emits
    // linkActivated and the address has to pass the scheme check.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString& link) { zelvo::OpenProjectAddress(link.toStdU16String()); });
    label->setVisible(!address.empty());
    return label;
}

} // namespace

TEmbossedLabel::TEmbossedLabel(const QString& text, QWidget* parent) : QWidget(parent), FText(text)
{
    QFont f = font();
    // Twice the inherited size plus 4: 9 points become 22. Set on the widget so that sizeHint and
    // paintEvent measure the same font.
    f.setPointSize(f.pointSize() * 2 + 4);
    f.setBold(true);
    setFont(f);
}

void TEmbossedLabel::SetColors(const zelvo::EmbossColors& colors)
{
    FColors = colors;
    update();
}

QSize TEmbossedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The 4 extra pixels make room for the far shadow, drawn 3 pixels right of and below the text.
    return {metrics.horizontalAdvance(FText) + 4, metrics.height() + 4};
}

void TEmbossedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    // drawText takes a baseline, so the ascent puts the top of the text at the widget's upper
    // edge.
    const int base = QFontMetrics(font()).ascent();
    // The far shadow lies furthest down and right, the text itself on top.
    const struct {
        int offset;
        TColor colour;
    } layers[] = {
        {3, FColors.farColor}, {2, FColors.shadowColor}, {1, FColors.darkColor}, {0, FColors.fontColor}};
    // The near colour goes first, one pixel to the right on the text's own baseline, and shows
    // only where the four layers painted after it leave it uncovered.
    painter.setPen(ToQ(FColors.nearColor));
    painter.drawText(QPoint(1, base), FText);
    for (const auto& layer : layers) {
        painter.setPen(ToQ(layer.colour));
        painter.drawText(QPoint(layer.offset, base + layer.offset), FText);
    }
}

TAboutBox::TAboutBox(const zelvo::LanguageStores& language, const QString& LogoFile, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(Q(language.Text(u"About", u"001", u" About")));
    // A style chosen in the themes, other than the plain look, colours the box with its palette.
    const bool styled = zelvo::ApplicationStyleName() != zelvo::kPlainStyleName;
    const QPalette palette = QApplication::palette();

    scPanel1 = new QWidget(this);
    scPanel1->setObjectName(QStringLiteral("scPanel1"));
    scPanel1->setAutoFillBackground(true);
    QPalette panelPalette = scPanel1->palette();
    // The automatic background fill paints with the Window role, so that is the role to change.
    panelPalette.setColor(QPalette::Window, styled ? palette.color(QPalette::Window) : QColor(Qt::white));
    scPanel1->setPalette(panelPalette);

    scGPImage1 = new QLabel(scPanel1);
    scGPImage1->setObjectName(QStringLiteral("scGPImage1"));
    // The fixed size keeps the text column in place even when there is no logo file.
    scGPImage1->setFixedSize(130, 130);
    if (QFileInfo::exists(LogoFile))
        scGPImage1->setPixmap(QIcon(LogoFile).pixmap(130, 130));

    ElLabel1 = new TEmbossedLabel(QStringLiteral("Zelvo"), scPanel1);
    ElLabel1->setObjectName(QStringLiteral("ElLabel1"));
    ElLabel1->SetColors(zelvo::EmbossColorsOf(styled ? FromQ(palette.color(QPalette::Highlight)) : clBlack));

    // The pointer size gives the width of this build, not of the system: 8 bytes make 64, 4 bytes
    // make 32.
    Version = new QLabel(
        Q(zelvo::AboutVersionText(zelvo::ProjectVersion(), language.Text(u"Addons", u"029", u"Version"),
                                  static_cast<int>(sizeof(void*) * 8))),
        scPanel1);
    Version->setObjectName(QStringLiteral("Version"));

    const QColor from = styled ? palette.color(QPalette::ToolTipBase) : QColor(0xFA, 0xFA, 0xFA);
    // darker(110) divides the brightness by 1.1: a value of 220 becomes 200.
    const QColor to = styled ? palette.color(QPalette::ToolTipBase).darker(110) : QColor(0xE0, 0xE0, 0xE0);
    ElPanel1 = new GradientPanel(from, to, scPanel1);
    ElPanel1->setObjectName(QStringLiteral("ElPanel1"));
    const QColor linkColour = palette.color(QPalette::HighlightedText);
    // LinkLabel reads the colour during the call and keeps no pointer, so a local will do; null
    // leaves links in their default colour.
    const QColor* colour = styled ? &linkColour : nullptr;
    const std::u16string_view homepage = zelvo::ProjectHomepage(), mail = zelvo::ProjectSupportMail();
    ElURLLabel2 = LinkLabel(homepage, homepage, colour, ElPanel1);
    ElURLLabel2->setObjectName(QStringLiteral("ElURLLabel2"));
    // Without a mail the prefix must stay off: LinkLabel hides only an empty address, and a bare
    // mailto: would count as one to show.
    const std::u16string mailto = mail.empty() ? std::u16string() : u"mailto:" + std::u16string(mail);
    ElURLLabel3 = LinkLabel(mail, mailto, colour, ElPanel1);
    ElURLLabel3->setObjectName(QStringLiteral("ElURLLabel3"));
    auto* links = new QGridLayout(ElPanel1);
    auto* www = new QLabel(QStringLiteral("www"), ElPanel1);
    auto* email = new QLabel(QStringLiteral("E-mail"), ElPanel1);
    www->setVisible(!homepage.empty());
    email->setVisible(!mail.empty());
    links->addWidget(www, 0, 0);
    links->addWidget(ElURLLabel2, 0, 1);
    links->addWidget(email, 1, 0);
    links->addWidget(ElURLLabel3, 1, 1);
    links->setColumnStretch(1, 1);
    ElPanel1->setVisible(!homepage.empty() || !mail.empty());

    auto* rights1 = new QLabel(QStringLiteral("Copyright \u00A9 the Zelvo authors."), scPanel1);
    auto* rights2 =
        new QLabel(QStringLiteral("Free to use, copy and change under the terms it comes with."), scPanel1);

    auto* text = new QVBoxLayout;
    text->addWidget(ElLabel1);
    text->addWidget(Version);
    text->addStretch(1);
    text->addWidget(ElPanel1);
    text->addWidget(rights1);
    text->addWidget(rights2);
    auto* panel = new QHBoxLayout(scPanel1);
    panel->addWidget(scGPImage1, 0, Qt::AlignTop);
    panel->addLayout(text, 1);

    BitBtn1 = new QPushButton(Q(language.Text(u"Buttons", u"100", u"OK")), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    // No side margins, so the panel reaches the window's edges; the button row gets its own 8
    // pixels at each side.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(scPanel1, 1);
    layout->addLayout(buttons);
    buttons->setContentsMargins(8, 0, 8, 0);
    resize(438, 274);
}
