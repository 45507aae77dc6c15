/*
 * Builds the window's widgets: the left panel with speed, file, read and finish controls, and the
 * tab pages for the client, ISO 1940, initial residual, the run without mass and the two
 * trial-mass runs. Each numeric field is created through CriaNumIO, which registers it under its
 * object name in FCampos, so the rest of the window reaches it by name through NumIO instead of
 * through a member. Each step heading is stored by page in FInstrucoes. The builders also fill the
 * header's control pointers, including the GruposPlano arrays: slot 0 belongs to the run without
 * mass, and slots 1 and 2 to the trial-mass page of each plane. Controls that respond to double
 * clicks or taps install this window as their event filter.
 */
#include "uCalibra.h"

#include "AdvTrackBar.h"
#include "IconeAdiado.h"
#include "NumIO.h"
#include "Toque.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>


namespace {


QGroupBox* Grupo(const QString& titulo, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    return g;
}

// A compact form installed on w, with labels aligned right.
QFormLayout* Formulario(QWidget* w)
{
    auto* f = new QFormLayout(w);
    f->setContentsMargins(6, 4, 6, 4);
    f->setVerticalSpacing(2);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

// Radio buttons get at least AlturaToque of height, so they can be touched.
QRadioButton* Radio(const QString& texto, QWidget* pai)
{
    auto* r = new QRadioButton(texto, pai);
    r->setMinimumHeight(AlturaToque);
    return r;
}

QLabel* Rotulo(const QString& texto, QWidget* pai)
{
    return new QLabel(texto, pai);
}

} // namespace

// The step of the page in large letters above its fields: the status pane below soon shows the
// speed check of each reading instead.
QLabel* TfrmCalibra::CriaInstrucao(TPaginaCalibra pagina, QWidget* pai)
{
    auto* instrucao = new QLabel(InstrucaoDaPagina(pagina), pai);
    // The object name carries the page's enum value, so each heading's name is distinct.
    instrucao->setObjectName(QStringLiteral("lblInstrucao%1").arg(static_cast<int>(pagina)));
    instrucao->setWordWrap(true);
    QFont fonte = instrucao->font();
    fonte.setBold(true);
    // The heading is bold, at 1.5 times the default size.
    fonte.setPointSizeF(fonte.pointSizeF() * 1.5);
    instrucao->setFont(fonte);
    QPalette cores = instrucao->palette();
    cores.setColor(QPalette::WindowText, QColor(0x0b, 0x3d, 0x91));
    instrucao->setPalette(cores);
    // Stored by the page's enum value for Instrucao(). Pages that never call this keep nullptr in
    // their slot.
    FInstrucoes[static_cast<std::size_t>(pagina)] = instrucao;
    return instrucao;
}

TNumIO* TfrmCalibra::CriaNumIO(const QString& nome, QWidget* pai)
{
    // Every numeric field starts as dynamic input, accepting either decimal separator, within plus
    // or minus LimiteNumIO. Callers narrow the range or format afterwards where they need to.
    auto* campo = new TNumIO(pai);
    campo->setObjectName(nome);
    campo->setMinimumHeight(AlturaToque);
    campo->setMaximumWidth(110);
    campo->SetDecPlaceSep(dsBoth);
    campo->SetInputFormat(itDynamic);
    campo->SetRangeHigh(LimiteNumIO);
    campo->SetRangeLow(-LimiteNumIO);
    // QHash::insert replaces any field already registered under the same name, so names must stay
    // unique for NumIO to reach each field.
    FCampos.insert(nome, campo);
    return campo;
}

QWidget* TfrmCalibra::CriaPainelEsquerdo()
{
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("RzPanel1"));
    // A fixed width of 154 keeps the run pages beside the panel at the same size.
    painel->setFixedWidth(154);
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(4, 4, 4, 4);

    AdvTrackBar = new TAdvTrackBar(painel);
    // Disabled: the trackbar only displays a position.
    AdvTrackBar->setEnabled(false);
    AdvTrackBar->SetLabelFormat(QStringLiteral("Pos: %d"));
    LabelRotacao = Rotulo(QStringLiteral("RPM:"), painel);
    lblStatusRPM = Rotulo(QStringLiteral("Rotação Ref."), painel);
    LabelRPMRef = Rotulo(QStringLiteral("0000"), painel);
    // Only the two values, the speed label and the reference speed, are enlarged to 1.3 times and
    // bolded.
    for (QLabel* r : {LabelRotacao, LabelRPMRef}) {
        QFont f = r->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        r->setFont(f);
    }

    // Both file buttons share one fixed size and icon size, and their icons come from the panel's
    // style.
    auto botaoArquivo = [painel](QStyle::StandardPixmap icone, const QString& dica) {
        auto* b = new QToolButton(painel);
        b->setIcon(IconePadraoAdiado(painel, icone));
        b->setIconSize(QSize(28, 28));
        b->setFixedSize(66, 44);
        b->setToolTip(dica);
        return b;
    };
    ButtonAbreCal = botaoArquivo(QStyle::SP_DialogOpenButton, QStringLiteral("Abre Calibração"));
    ButtonSalvaCal = botaoArquivo(QStyle::SP_DialogSaveButton, QStringLiteral("Salva Calibração"));
    auto* arquivos = new QHBoxLayout;
    arquivos->addWidget(ButtonAbreCal);
    arquivos->addWidget(ButtonSalvaCal);

    SpeedButtonLer = new QPushButton(QStringLiteral("Iniciar Leitura"), painel);
    // Checkable, so the read button can stay down. It starts disabled.
    SpeedButtonLer->setCheckable(true);
    SpeedButtonLer->setEnabled(false);
    SpeedButtonLer->setToolTip(QStringLiteral("Ler Vetores"));
    SpeedButtonLer->setMinimumHeight(56);
    ButtonFim2Planos = new QPushButton(QStringLiteral("Finalizar"), painel);
    ButtonFim2Planos->setMinimumHeight(56);

    l->addWidget(AdvTrackBar);
    l->addWidget(LabelRotacao);
    l->addWidget(lblStatusRPM);
    l->addWidget(LabelRPMRef);
    l->addSpacing(8);
    l->addLayout(arquivos);
    l->addStretch();
    l->addWidget(SpeedButtonLer);
    l->addWidget(ButtonFim2Planos);
    return painel;
}

QWidget* TfrmCalibra::CriaPaginaCliente()
{
    auto* pagina = new QWidget;
    auto* l = new QHBoxLayout(pagina);

    auto* cliente = Grupo(QStringLiteral("Cliente"), pagina);
    auto* f = Formulario(cliente);
    lbledtCliente = new QLineEdit(cliente);
    // Text limits of 40, 25 and 40 characters for client, part and operator.
    lbledtCliente->setMaxLength(40);
    lbledtPeca = new QLineEdit(cliente);
    lbledtPeca->setMaxLength(25);
    lbledtOperador = new QLineEdit(cliente);
    lbledtOperador->setMaxLength(40);
    f->addRow(QStringLiteral("Nome"), lbledtCliente);
    f->addRow(QStringLiteral("Peça"), lbledtPeca);
    f->addRow(QStringLiteral("Operador"), lbledtOperador);
    CriaCamposExtras(f);

    auto* direita = new QVBoxLayout;
    auto* obs = Grupo(QStringLiteral("Obs.:"), pagina);
    auto* lo = new QVBoxLayout(obs);
    mmObs = new QPlainTextEdit(obs);
    lo->addWidget(mmObs);
    auto* imagem = Grupo(QStringLiteral("Imagem Peça "), pagina);
    auto* li = new QGridLayout(imagem);
    imgPeca = new QLabel(imagem);
    imgPeca->setScaledContents(true);
    imgPeca->setMinimumSize(160, 120);
    imgPeca->setFrameShape(QFrame::Box);
    imgPeca->setToolTip(QStringLiteral("Dois Cliques para inserir"));
    // Double clicks on the picture reach imgPecaDblClick through this window's event filter.
    imgPeca->installEventFilter(this);
    LabelNomeFigura = Rotulo(QStringLiteral("-"), imagem);
    btnLimparImagem = new QToolButton(imagem);
    btnLimparImagem->setText(QStringLiteral("X"));
    btnLimparImagem->setToolTip(QStringLiteral("Limpar imagem"));
    btnLimparImagem->setFixedSize(AlturaToque, AlturaToque);
    li->addWidget(imgPeca, 0, 0, 1, 2);
    li->addWidget(LabelNomeFigura, 1, 0);
    li->addWidget(btnLimparImagem, 1, 1);
    direita->addWidget(obs);
    direita->addWidget(imagem);

    // The client group takes 3 of 5 stretch parts of the width, and the notes and picture column
    // takes 2.
    l->addWidget(cliente, 3);
    l->addLayout(direita, 2);
    return pagina;
}

void TfrmCalibra::CriaCamposExtras(QFormLayout* formulario)
{
    const QString dica = QStringLiteral("Dois cliques para mudar o nome do campo.\rDeixar vazio para não aparecer no relatório");
    // Eight rows. Label and edit share a Tag from 1 to 8 and both pass through the event filter,
    // so a double click on either renames the label. Labels and edits are created without a
    // parent, and addRow gives them one.
    for (int i = 0; i < 8; ++i) {
        auto* rotulo = new QLabel(QStringLiteral("Campo %1").arg(i + 1));
        auto* campo = new QLineEdit;
        rotulo->setToolTip(dica);
        campo->setToolTip(dica);
        rotulo->setProperty("Tag", i + 1);
        campo->setProperty("Tag", i + 1);
        rotulo->installEventFilter(this);
        campo->installEventFilter(this);
        CamposExtras[i] = campo;
        RotulosExtras[i] = rotulo;
        formulario->addRow(rotulo, campo);
    }
}

QWidget* TfrmCalibra::CriaPaginaISO()
{
    auto* pagina = new QWidget;
    auto* l = new QGridLayout(pagina);

    auto* qualidade = Grupo(QStringLiteral("Qualidade de Balanceamento"), pagina);
    auto* q = new QGridLayout(qualidade);
    RadioButtonIso = Radio(QStringLiteral("Classe ISO G"), qualidade);
    RadioButtonIso->setChecked(true);
    ComboBoxISO = new QComboBox(qualidade);
    // Editable, so a class can be typed in as well as picked from the list.
    ComboBoxISO->setEditable(true);
    ComboBoxISO->setMinimumHeight(AlturaToque);
    ListaParaToque(ComboBoxISO);
    RadioButtonGramas = Radio(QStringLiteral("Gramas"), qualidade);
    RadioButtonGmm = Radio(QStringLiteral("g.mm"), qualidade);
    lblPlano1 = Rotulo(QStringLiteral("Plano 1"), qualidade);
    lblPlano2 = Rotulo(QStringLiteral("Plano 2"), qualidade);
    TNumIO* gramas1 = CriaNumIO(QStringLiteral("NumIOGramas1"), qualidade);
    TNumIO* gramas2 = CriaNumIO(QStringLiteral("NumIOGramas2"), qualidade);
    CheckBoxmg = new QCheckBox(QStringLiteral("mili gramas"), qualidade);
    CheckBoxmg->setMinimumHeight(AlturaToque);
    q->addWidget(RadioButtonIso, 0, 0);
    q->addWidget(ComboBoxISO, 0, 1);
    q->addWidget(RadioButtonGramas, 1, 0);
    q->addWidget(RadioButtonGmm, 2, 0);
    q->addWidget(lblPlano1, 3, 0, Qt::AlignRight);
    q->addWidget(gramas1, 3, 1);
    q->addWidget(lblPlano2, 4, 0, Qt::AlignRight);
    q->addWidget(gramas2, 4, 1);
    q->addWidget(CheckBoxmg, 5, 0, 1, 2);
    q->setRowStretch(6, 1);

    auto* balanceamento = Grupo(QStringLiteral("Balanceamento"), pagina);
    auto* b = new QGridLayout(balanceamento);
    RadioButtonDoisPlanos = Radio(QStringLiteral("Dois Planos"), balanceamento);
    RadioButtonDoisPlanos->setChecked(true);
    RadioButtonUmPlano = Radio(QStringLiteral("Um Plano"), balanceamento);
    GroupBoxMancal = Grupo(QStringLiteral("Mancal"), balanceamento);
    auto* m = new QHBoxLayout(GroupBoxMancal);
    m->setContentsMargins(4, 0, 4, 0);
    RadioButtonMancal1 = Radio(QStringLiteral("1"), GroupBoxMancal);
    RadioButtonMancal1->setChecked(true);
    RadioButtonMancal2 = Radio(QStringLiteral("2"), GroupBoxMancal);
    m->addWidget(RadioButtonMancal1);
    m->addWidget(RadioButtonMancal2);
    b->addWidget(RadioButtonDoisPlanos, 0, 0);
    b->addWidget(RadioButtonUmPlano, 1, 0);
    b->addWidget(GroupBoxMancal, 0, 1, 2, 1);

    auto* rotor = Grupo(QStringLiteral("Rotor:"), pagina);
    auto* r = Formulario(rotor);
    r->addRow(QStringLiteral("Peso (Kg):"), CriaNumIO(QStringLiteral("NumIOPesoRotor"), rotor));
    r->addRow(QStringLiteral("RPM de trabalho:"), CriaNumIO(QStringLiteral("NumIORPMTrabalho"), rotor));

    grpbxPesoPadrao = Grupo(QStringLiteral("Peso Padrão"), pagina);
    auto* p = Formulario(grpbxPesoPadrao);
    TNumIO* pesoPadrao = CriaNumIO(QStringLiteral("NumIOPesoPadrao"), grpbxPesoPadrao);
    pesoPadrao->SetInputFormat(itFloat);   // a weight in grams: no exponent, no hexadecimal
    p->addRow(QStringLiteral("Peso (g):"), pesoPadrao);

    // Explicit groups: the bearing buttons sit inside the plane group's box, where automatic
    // exclusivity would make all four one group.
    for (const auto& botoes : {QList<QRadioButton*>{RadioButtonIso, RadioButtonGramas, RadioButtonGmm},
                               QList<QRadioButton*>{RadioButtonDoisPlanos, RadioButtonUmPlano},
                               QList<QRadioButton*>{RadioButtonMancal1, RadioButtonMancal2}}) {
        auto* grupo = new QButtonGroup(pagina);
        for (QRadioButton* r : botoes)
            grupo->addButton(r);
    }

    // The heading spans both columns. The quality group spans three rows on the left, beside the
    // balancing, rotor and standard-weight groups on the right.
    l->addWidget(CriaInstrucao(TPaginaCalibra::TabISO, pagina), 0, 0, 1, 2);
    l->addWidget(qualidade, 1, 0, 3, 1);
    l->addWidget(balanceamento, 1, 1);
    l->addWidget(rotor, 2, 1);
    l->addWidget(grpbxPesoPadrao, 3, 1);
    l->setRowStretch(4, 1);
    return pagina;
}

QGroupBox* TfrmCalibra::CriaGrupoVetor(const QString& titulo, const QString& amplitude, const QString& fase)
{
    // Created without a parent: the caller's layout takes it. Its amplitude and phase fields are
    // registered under the two given names.
    auto* g = Grupo(titulo, nullptr);
    auto* f = Formulario(g);
    f->addRow(QStringLiteral("Amplitude:"), CriaNumIO(amplitude, g));
    f->addRow(QStringLiteral("Fase:"), CriaNumIO(fase, g));
    return g;
}

QWidget* TfrmCalibra::CriaPaginaRI()
{
    auto* pagina = new QWidget;
    auto* l = new QHBoxLayout(pagina);
    // This page has no heading. Its groups are the only ones kept apart from the GruposPlano
    // arrays.
    grbPlano1RI = CriaGrupoVetor(QStringLiteral("Residual 1"), QStringLiteral("NumIOA1RI"), QStringLiteral("NumIOF1RI"));
    grbPlano2RI = CriaGrupoVetor(QStringLiteral("Residual 2"), QStringLiteral("NumIOA2RI"), QStringLiteral("NumIOF2RI"));
    l->addWidget(grbPlano1RI, 0, Qt::AlignTop);
    l->addWidget(grbPlano2RI, 0, Qt::AlignTop);
    return pagina;
}

QWidget* TfrmCalibra::CriaPaginaSemMassa()
{
    auto* pagina = new QWidget;
    auto* coluna = new QVBoxLayout(pagina);
    coluna->addWidget(CriaInstrucao(TPaginaCalibra::TabBal2SM, pagina));
    auto* l = new QHBoxLayout;
    coluna->addLayout(l);
    coluna->addStretch();
    // Slot 0 of each array belongs to the run without mass.
    GruposPlano1[0] = CriaGrupoVetor(QStringLiteral("Vetor Plano 1"), QStringLiteral("NumIOA1SM"), QStringLiteral("NumIOF1SM"));
    GruposPlano2[0] = CriaGrupoVetor(QStringLiteral("Vetor Plano 2"), QStringLiteral("NumIOA2SM"), QStringLiteral("NumIOF2SM"));
    l->addWidget(GruposPlano1[0], 0, Qt::AlignTop);
    l->addWidget(GruposPlano2[0], 0, Qt::AlignTop);
    return pagina;
}

QWidget* TfrmCalibra::CriaPaginaMassa(int plano)
{
    // For plane 2 the fields become "NumIORaioM2", "NumIOPesoM2", "NumIOAnguloM2" and "NumIODiv2",
    // and the vectors "NumIOA1M2" to "NumIOF2M2".
    const QString n = QString::number(plano);
    auto* pagina = new QWidget;
    auto* l = new QGridLayout(pagina);

    auto* massa = Grupo(QStringLiteral("Massa de Prova Plano ") + n, pagina);
    auto* f = Formulario(massa);
    auto* raio = new QLabel(QStringLiteral("Raio (mm)"), massa);
    raio->setToolTip(QStringLiteral("Raio de Correção"));
    f->addRow(raio, CriaNumIO(QStringLiteral("NumIORaioM") + n, massa));
    // A reference to the member pointer, so one assignment fills LabelGramaMP1 or LabelGramaMP2
    // depending on the plane.
    QLabel*& gramas = plano == 1 ? LabelGramaMP1 : LabelGramaMP2;
    gramas = new QLabel(QStringLiteral("Peso (g)"), massa);
    TNumIO* peso = CriaNumIO(QStringLiteral("NumIOPesoM") + n, massa);
    peso->SetInputFormat(itFloat);   // a mass as the scale shows it: no exponent, no hexadecimal
    f->addRow(gramas, peso);
    f->addRow(QStringLiteral("Angulo (º)"), CriaNumIO(QStringLiteral("NumIOAnguloM") + n, massa));
    TNumIO* divisoes = CriaNumIO(QStringLiteral("NumIODiv") + n, massa);
    // Divisions are narrowed from the general range to 1 to 360.
    divisoes->SetRangeHigh(360);
    divisoes->SetRangeLow(1);
    f->addRow(QStringLiteral("Divisões"), divisoes);
    QLabel*& sugerido = plano == 1 ? LabelPesoSugeridoP1 : LabelPesoSugeridoP2;
    sugerido = new QLabel(QStringLiteral("Peso Sugerido"), massa);
    sugerido->setWordWrap(true);
    f->addRow(sugerido);

    const QString sufixo = QStringLiteral("M") + n;
    QGroupBox* g1 = CriaGrupoVetor(QStringLiteral("Vetor Plano 1"), QStringLiteral("NumIOA1") + sufixo, QStringLiteral("NumIOF1") + sufixo);
    QGroupBox* g2 = CriaGrupoVetor(QStringLiteral("Vetor Plano 2"), QStringLiteral("NumIOA2") + sufixo, QStringLiteral("NumIOF2") + sufixo);
    // Slot plano, 1 or 2, of each array holds this page's vector groups.
    GruposPlano1[plano] = g1;
    GruposPlano2[plano] = g2;

    l->addWidget(CriaInstrucao(plano == 1 ? TPaginaCalibra::TabBAl2PM1 : TPaginaCalibra::TabBAl2PM2, pagina), 0, 0, 1, 2);
    l->addWidget(massa, 1, 0, 3, 1);
    l->addWidget(Rotulo(QStringLiteral("Residual"), pagina), 1, 1);
    l->addWidget(g1, 2, 1);
    l->addWidget(g2, 3, 1);
    // Only the plane 2 page gets the symmetry button.
    if (plano == 2) {
        tlbtnSimetria = new QToolButton(pagina);
        tlbtnSimetria->setText(QStringLiteral("Peça Simétrica"));
        tlbtnSimetria->setMinimumHeight(AlturaToque);
        l->addWidget(tlbtnSimetria, 4, 0);
    }
    l->setRowStretch(5, 1);
    return pagina;
}
