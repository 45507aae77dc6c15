/*
 * Gives every Qt test program the same surroundings and checks. Prepara runs in main before
 * QApplication exists, so the environment it sets and the message handler it installs are in place
 * when Qt first reads them. The handler counts warnings printed outside QTest::qExec, while init()
 * makes warnings inside a test function fail that function. The two AlvosPequenos overloads walk a
 * widget tree or a menu tree and list touch targets below a minimum size.
 */
#include "TesteBase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// Read by AvisosForaDeTeste after qExec returns, so a warning at startup or shutdown turns an
// otherwise passing run into exit code 1.
int ContaAvisosForaDeTeste = 0;
// The handler in place before Prepara installed this one; messages are passed on to it so they
// still print where they normally would.
QtMessageHandler HandlerAnterior = nullptr;

void HandlerDeTeste(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem)
{
    if (HandlerAnterior)
        HandlerAnterior(tipo, contexto, mensagem);
    else
        std::fprintf(stderr, "%s\n", qPrintable(mensagem));

    // While QTest::qExec runs, its own handler takes the messages and TTesteBase::init() makes
    // warnings fail; this one sees only what is printed before and after the run.
    if (tipo == QtWarningMsg || tipo == QtCriticalMsg)
        ++ContaAvisosForaDeTeste;
}

} // namespace

// As a QTest slot it runs before each test function; a subclass that overrides init() without
// calling this loses the failure on warnings.
void TTesteBase::init()
{
    // The offscreen platform says so when a window asks for a feature it lacks; that is about
    // the test platform, not about the program.
    static const QRegularExpression qualquerAviso(QStringLiteral("^(?!This plugin does not support).*"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    // The negative lookahead matches any text except text starting with the offscreen plugin's
    // notice, so every other warning fails the current test function.
    QTest::failOnWarning(qualquerAviso);
}

namespace TesteBase {

void Prepara()
{
    // Static, so the folder lives until the program exits and is removed then; QTemporaryDir
    // replaces XXXXXX with a unique suffix.
    static QTemporaryDir casa(QDir::tempPath() + QStringLiteral("/vx520-teste-XXXXXX"));
    const QByteArray raiz = casa.path().toUtf8();
    qputenv("HOME", raiz);
    qputenv("XDG_DATA_HOME", raiz + "/.local/share");
    qputenv("XDG_CONFIG_HOME", raiz + "/.config");
    qputenv("XDG_CACHE_HOME", raiz + "/.cache");
    qputenv("XDG_RUNTIME_DIR", raiz + "/run");
    QDir(casa.path()).mkpath(QStringLiteral("run"));
    // QStandardPaths warns when the runtime folder is not owner-only, and that warning would be
    // counted, hence 0700 here.
    QFile::setPermissions(casa.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(casa.path()).mkpath(QStringLiteral("Documents"));
    // A platform chosen from outside is kept; otherwise windows open with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HandlerAnterior = qInstallMessageHandler(HandlerDeTeste);
}

int AvisosForaDeTeste()
{
    return ContaAvisosForaDeTeste;
}

QString Fixture(const QString& nome)
{
    // VX520_FIXTURES, when set, overrides the folder compiled in as VX520_FIXTURES_DIR.
    const QString pasta = qEnvironmentVariable("VX520_FIXTURES", QStringLiteral(VX520_FIXTURES_DIR));
    return QDir(pasta).filePath(nome);
}

QString PastaDeSaida(const QString& subpasta)
{
    // Without VX520_BUILD_DIR the pictures go under screenshots/ in the working folder, e.g.
    // subpasta "main" gives <raiz>/screenshots/main.
    const QString raiz = qEnvironmentVariable("VX520_BUILD_DIR", QDir::currentPath());
    const QString pasta = QDir(raiz).filePath(QStringLiteral("screenshots/") + subpasta);
    QDir().mkpath(pasta);
    return pasta;
}

QStringList AlvosPequenos(const QWidget* raiz, int minimo)
{
    QStringList pequenos;
    // Class name, object name and, for a button with text, the quoted text, e.g. QPushButton ok
    // "OK".
    const auto nome = [](const QWidget* w) {
        QString texto = w->objectName();
        if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
            texto += QStringLiteral(" \"%1\"").arg(b->text());
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), texto.trimmed());
    };
    // Height is always checked; width only when largura is set, which is passed for buttons and
    // spin-box arrows.
    const auto mede = [&](const QString& oque, QSize tamanho, bool largura) {
        if (tamanho.height() < minimo || (largura && tamanho.width() < minimo))
            pequenos << QStringLiteral("%1: %2 x %3").arg(oque).arg(tamanho.width()).arg(tamanho.height());
    };
    QList<const QWidget*> widgets{raiz};
    for (const QWidget* w : raiz->findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        // Hidden or disabled widgets are skipped; visibility is judged against the root's window,
        // and the root itself is in the list.
        if (!w->isVisibleTo(raiz->window()) || !w->isEnabled())
            continue;
        if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
            || qobject_cast<const QComboBox*>(w)) {
            // A line edit inside a spin box or a combo box is measured with it.
            if (!qobject_cast<const QLineEdit*>(w) || !w->parentWidget()
                || !(qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<const QComboBox*>(w->parentWidget())))
                mede(nome(w), w->size(), qobject_cast<const QAbstractButton*>(w) != nullptr);
        } else if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
            mede(nome(w), s->size(), false);
            // The arrows have no widget of their own, so their rectangles come from the style,
            // using an option built from the spin box.
            QStyleOptionSpinBox opcao;
            opcao.initFrom(s);
            opcao.rect = s->rect();
            opcao.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
            opcao.buttonSymbols = s->buttonSymbols();
            if (s->buttonSymbols() != QAbstractSpinBox::NoButtons)
                for (QStyle::SubControl seta : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown})
                    mede(nome(w) + (seta == QStyle::SC_SpinBoxUp ? QStringLiteral(" (seta acima)") : QStringLiteral(" (seta abaixo)")),
                         s->style()->subControlRect(QStyle::CC_SpinBox, &opcao, seta, s).size(), true);
        } else if (const auto* t = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                mede(QStringLiteral("aba \"%1\"").arg(t->tabText(i)), t->tabRect(i).size(), false);
        } else if (const auto* m = qobject_cast<const QMenuBar*>(w)) {
            for (QAction* a : m->actions())
                if (a->isVisible())
                    mede(QStringLiteral("menu \"%1\"").arg(a->text()), m->actionGeometry(a).size(), false);
        } else if (const auto* v = qobject_cast<const QAbstractItemView*>(w)) {
            const QAbstractItemModel* modelo = v->model();
            // Only the first row is measured, as a sample of row height; an empty model gives
            // nothing, and header views are skipped even though they are item views.
            if (modelo && modelo->rowCount() > 0 && !qobject_cast<const QHeaderView*>(w)) {
                const QRect linha = v->visualRect(modelo->index(0, 0));
                if (linha.isValid())
                    mede(QStringLiteral("linha de %1").arg(nome(w)), linha.size(), false);
            }
        }
    }
    return pequenos;
}

QStringList AlvosPequenos(const QMenu* menu, int minimo)
{
    QStringList pequenos;
    // Polishing and laying out the menu here gives its actions real geometry even when it has
    // never been shown.
    const_cast<QMenu*>(menu)->ensurePolished();
    const_cast<QMenu*>(menu)->adjustSize();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QRect r = menu->actionGeometry(a);
        // Only height is checked for menu entries; submenus are walked recursively and their
        // findings appended.
        if (r.height() < minimo)
            pequenos << QStringLiteral("\"%1\" no menu \"%2\": %3 x %4").arg(a->text(), menu->title()).arg(r.width()).arg(r.height());
        if (a->menu())
            pequenos << AlvosPequenos(a->menu(), minimo);
    }
    return pequenos;
}

} // namespace TesteBase
