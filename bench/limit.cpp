// The limit each figure is measured against: the same window written in plain Qt with nothing
// of the program's code, doing the same work in the most direct way Qt offers. It carries the
// same pictures, texts, theme and fonts, so only the code differs.

#include "Definitions.h"
#include "Harness.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QStringDecoder>
#include <QStyleFactory>

using namespace Qt::Literals::StringLiterals;

namespace {

// A resource that cannot be opened gives an empty string; one trailing newline is dropped so the
// label or editor shows no blank last line.
QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// Tab moves the focus instead of typing a tab, so an editor never keeps the focus; the idle
// scenario fails if an editor has it.
QPlainTextEdit *memo(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setTabChangesFocus(true);
    return edit;
}

// Every button sits on the same row, y 648, just below the tabs (0 to 648), with the same 75 x 25
// size; only x differs.
QPushButton *button(QWidget *parent, const char *name, const QString &text, int x)
{
    auto *push = new QPushButton(text, parent);
    push->setObjectName(QString::fromLatin1(name));
    push->setGeometry(x, 648, 75, 25);
    push->setAutoDefault(false);
    return push;
}

// The sheet is made without a parent; addTab gives it to the tab widget, which then owns it.
QWidget *page(QTabWidget *pages, const char *name, const QString &title)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QString::fromLatin1(name));
    pages->addTab(sheet, title);
    return sheet;
}

QFont chineseFont(int pixels)
{
    QFont font;
    // Families are tried in order, so the first one installed supplies the glyphs.
    font.setFamilies({ u"微软雅黑"_s, u"Microsoft YaHei"_s, u"Noto Sans CJK SC"_s });
    font.setPixelSize(pixels);
    return font;
}

class LimitSide final : public Bench::Side
{
public:
    LimitSide();

    QWidget *window() override { return &m_window; }
    void stopTimer() override { m_timer.stop(); }
    void tick(const QDateTime &now) override;
    void select(int row) override { m_list->setCurrentRow(row); }
    QTabWidget *pages() override { return m_pages; }
    QWidget *readerPage() override { return m_readerPage; }
    QWidget *chartPage() override { return m_chartPage; }
    QWidget *chartBox() override { return m_chart; }

private:
    void showPeriod(int row);

    QMainWindow m_window;
    QTabWidget *m_pages = nullptr;
    QWidget *m_readerPage = nullptr;
    QWidget *m_chartPage = nullptr;
    QLabel *m_time = nullptr;
    QPlainTextEdit *m_panel = nullptr;
    QListWidget *m_list = nullptr;
    QPlainTextEdit *m_article = nullptr;
    QLabel *m_chart = nullptr;
    QTimer m_timer;
    QElapsedTimer m_running;
    QString m_chartPath;
};

LimitSide::LimitSide()
{
    // The style, application font and style sheet are set before any widget is built, so every
    // widget picks them up when it is created.
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    // Under a style sheet a control takes the application's font, not its window's: the window
    // font is the application's, as the program makes it.
    QApplication::setFont(chineseFont(13));
    QFile sheet(u":/limit/iceberg-classico.qss"_s);
    if (sheet.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));

    const QString folder = qEnvironmentVariable("BENCH_CHART_DIR");
    // Without BENCH_CHART_DIR the chart file goes to the system's temporary folder.
    m_chartPath = (folder.isEmpty() ? QDir::tempPath() : folder) + u"/temp.jpg"_s;

    m_window.setObjectName(u"TForm1"_s);
    m_window.setFont(chineseFont(13));
    auto *client = new QWidget;
    client->setObjectName(u"ClientArea"_s);
    m_window.setCentralWidget(client);

    m_pages = new QTabWidget(client);
    m_pages->setObjectName(u"PageControl1"_s);
    m_pages->setGeometry(0, 0, 981, 648);
    m_pages->setFocusPolicy(Qt::TabFocus);

    QWidget *clockPage = page(m_pages, "TabSheet4", u"十二时辰时钟"_s);
    auto *clock = new QLabel(clockPage);
    clock->setObjectName(u"Image2"_s);
    clock->setGeometry(3, 0, 606, 609);
    clock->setScaledContents(true);
    clock->setPixmap(QPixmap(u":/limit/clock.png"_s));
    m_time = new QLabel(u"时间"_s, clockPage);
    // This label stays hidden; it only holds the time text that tick copies into the panel.
    m_time->setGeometry(448, 16, 26, 19);
    m_time->setVisible(false);
    m_panel = memo(clockPage, "Memo1", QRect(615, 0, 354, 608));
    m_panel->setFont(chineseFont(16));
    QPalette red = m_panel->palette();
    red.setColor(QPalette::Text, Qt::red);
    m_panel->setPalette(red);

    m_readerPage = page(m_pages, "TabSheet1", u"中医Morvessa"_s);
    // The reader's page and the origins' are laid out: the list keeps its width, the panels
    // take the rest.
    auto *readerLayout = new QHBoxLayout(m_readerPage);
    readerLayout->setSpacing(0);
    readerLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(m_readerPage);
    m_list->setObjectName(u"ListBox1"_s);
    // The list's fixed width of 131 matches the x where the article's rectangle begins; once the
    // layout runs it sets both geometries itself.
    m_list->setFixedWidth(131);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    readerLayout->addWidget(m_list);
    // Twelve rows, matching runSelect's row i % 12, which visits rows 0 to 11.
    m_list->addItems({ u"子时 ( 23时至01时)"_s, u"丑时 ( 01时至03时)"_s, u"寅时 ( 03时至05时)"_s,
        u"卯时 ( 05时至07时)"_s, u"辰时 ( 07时至09时)"_s, u"巳时 ( 09时至11时)"_s,
        u"午时 ( 11时至13时)"_s, u"未时 ( 13时至15时)"_s, u"申时 ( 15时至17时)"_s,
        u"酉时 ( 17时至19时)"_s, u"戌时 ( 19时至21时)"_s, u"亥时 ( 21时至23时)"_s });
    m_article = memo(m_readerPage, "Memotxt", QRect(131, 0, 842, 611));
    m_article->setFont(chineseFont(16));
    readerLayout->addWidget(m_article);
    m_article->setPlainText(resourceText(u":/limit/intro.txt"_s));

    m_chartPage = page(m_pages, "TabSheet3", u"经络运行图"_s);
    m_chart = new QLabel(m_chartPage);
    m_chart->setObjectName(u"Image1"_s);
    m_chart->setGeometry(3, 3, 526, 605);
    m_chart->setScaledContents(true);

    QWidget *originsPage = page(m_pages, "TabSheet5", u"十二时辰的由来"_s);
    auto *originsLayout = new QHBoxLayout(originsPage);
    originsLayout->setContentsMargins(0, 0, 0, 0);
    QPlainTextEdit *origins = memo(originsPage, "Memo2", QRect(0, 0, 973, 611));
    origins->setPlainText(resourceText(u":/limit/origins.txt"_s));
    originsLayout->addWidget(origins);

    QWidget *aboutPage = page(m_pages, "TabSheet2", u"关于"_s);
    auto *site
        = new QLabel(Sites::PublisherSiteName.toString() + u' ' + Sites::UpdateHost, aboutPage);
    site->setGeometry(392, 232, 164, 19);
    // adjustSize widens the label past the 164 set above to fit the whole text.
    site->adjustSize();

    QPushButton *quit = button(client, "Button1", u"退出"_s, 898);
    auto *version = new QLineEdit(Identity::Version.toString(), client);
    version->setGeometry(492, 604, 121, 27);
    version->setVisible(false);
    button(client, "Button2", u"软件更新"_s, 808);
    button(client, "Button3", u"Zanthiel"_s, 720);

    auto *status = new QStatusBar;
    status->setObjectName(u"StatusBar1"_s);
    status->setSizeGripEnabled(false);
    status->setFixedHeight(19);
    // The stretch of 1 lets the status text take the bar's full width.
    status->addWidget(new QLabel(resourceText(u":/limit/status.txt"_s)), 1);
    m_window.setStatusBar(status);

    m_window.setWindowTitle(u"Tessamid"_s + Identity::Version);
    // The fixed 981 x 698 size matches the floor window's.
    m_window.setFixedSize(981, 698);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // frameGeometry includes the title bar and borders, so the centred rectangle is the whole
        // window and not only its client area.
        QRect frame = m_window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window.move(frame.topLeft());
    }

    // setCurrentRow emits currentRowChanged only when the row changes; consecutive rounds of
    // runSelect choose different rows, so each round calls showPeriod.
    QObject::connect(
        m_list, &QListWidget::currentRowChanged, m_list, [this](int row) { showPeriod(row); });
    m_running.start();
    m_timer.setInterval(1000);
    // The timer keeps a time offset from StartTime by the elapsed running time; with m_window as
    // context the connection ends when the window is destroyed.
    QObject::connect(&m_timer, &QTimer::timeout, &m_window,
        [this] { tick(Bench::StartTime().addMSecs(m_running.elapsed())); });
    m_timer.start();
    // The focus starts on the quit button, not an editor, so no cursor blinks while the idle
    // scenario runs.
    quit->setFocus(Qt::OtherFocusReason);
}

void LimitSide::tick(const QDateTime &now)
{
    // Every run stays inside 未时, so its lines are all the limit needs to know.
    m_time->setText(now.toString(u"yyyy年MM月dd日 hh时mm分ss秒"_s));
    // The panel is rebuilt whole on each tick, the time line followed by fixed lines.
    m_panel->setPlainText(m_time->text()
        + u"\n【未时】 13:00-14:59（羊），五行为“土、火、木”。\n \n"
          u"【未时】日昳，又名日跌、日央等：太阳偏西为日跌。（13时至15时）。\n \n"
          u"【未时】小肠经当令"_s);
}

void LimitSide::showPeriod(int row)
{
    // A row of -1, which the list signals when no row is current, leaves the page unchanged.
    if (row < 0)
        return;
    // Row 0 becomes "01" and row 11 becomes "12", naming files period-01.txt to period-12.txt and
    // chart-01.jpg to chart-12.jpg.
    const QString number = QString::number(row + 1).rightJustified(2, u'0');
    QFile articleFile(u":/limit/articles/period-"_s + number + u".txt"_s);
    QFile chartFile(u":/limit/charts/chart-"_s + number + u".jpg"_s);
    // If either file is missing, neither the article nor the chart changes.
    if (!articleFile.open(QIODevice::ReadOnly) || !chartFile.open(QIODevice::ReadOnly))
        return;

    // The articles are GBK; a stored mark would choose UTF-8 or UTF-16 instead.
    const QByteArray bytes = articleFile.readAll();
    // encodingForData recognises only a byte-order mark, so text without one is decoded as GBK.
    std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder = marked ? QStringDecoder(*marked) : QStringDecoder("GBK");
    QString text = decoder.decode(bytes);
    // Anything after the first NUL character is discarded.
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    // The line ends are first made \n and then each becomes \r\n, along with every <br>: "a\rb"
    // becomes "a\nb", then "a\nb\n", then "a\r\nb\r\n".
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    text.replace(u'\n', u"\r\n"_s).replace(u"<br>"_s, u"\r\n"_s);
    m_article->setPlainText(text);

    const QByteArray chartBytes = chartFile.readAll();
    // QSaveFile writes to a temporary file and renames it on commit, so the reader never sees a
    // half-written chart file.
    QSaveFile temp(m_chartPath);
    QImage chart;
    if (temp.open(QIODevice::WriteOnly) && temp.write(chartBytes) == chartBytes.size()
        && temp.commit())
        chart = QImageReader(m_chartPath, "jpg").read();
    // If writing or reading back the file failed, the JPEG is decoded from the bytes in memory
    // instead.
    if (chart.isNull())
        chart = QImage::fromData(chartBytes, "JPEG");
    // If both decodes fail, the chart shows an empty pixmap and the previous chart is gone.
    m_chart->setPixmap(QPixmap::fromImage(chart));
}

} // namespace

// The limit side serves every mode that Bench::Main accepts.
int main(int argc, char *argv[])
{
    return Bench::Main(argc, argv, [] { return std::unique_ptr<Bench::Side>(new LimitSide); });
}
