#!/usr/bin/env python3
"""Writes the installer's windows, in Portuguese, as Windows Installer tables (.idt files)
for msibuild to add to the package that wixl makes, since wixl makes none of its own.

A double click on the package shows, in turn: what is installed and where (for this user
only, no administrator), the progress, and an end that says it is done and offers to open
Vantelo. Opened again on the same version, it offers to repair or remove it. A silent
install (/qn) shows none of them.

Usage: installer_ui.py OUTPUT_DIR
"""

import sys
from pathlib import Path

# Window sizes and places are in installer units (about 1.5 pixels at 100 %).
WIDTH, HEIGHT = 360, 220
BUTTONS_Y = HEIGHT - 27

VISIBLE, ENABLED = 1, 2
NO_PREFIX = 131072  # an "&" in a folder's name is shown, not taken as a shortcut key
PROGRESS_95 = 65536
MODAL = 2

TITLE = r"{\VanteloTitulo}"

# Dialog: name, title, controls (name, type, x, y, width, height, attributes, property,
# text), first control, default button, cancel button.
dialogs = []
# ControlEvent: dialog, control, event, argument, condition, order.
events = []
# ControlCondition: dialog, control, action (Show, Hide), condition.
conditions = []
# EventMapping: dialog, control, event, attribute.
mappings = []


def text(name, x, y, width, height, label, attributes=VISIBLE | ENABLED):
    return (name, "Text", x, y, width, height, attributes, "", label)


def button(name, x, label):
    return (name, "PushButton", x, BUTTONS_Y, 66, 17, VISIBLE | ENABLED, "", label)


def line():
    return ("Linha", "Line", 0, BUTTONS_Y - 9, WIDTH, 0, VISIBLE, "", "")


def dialog(name, controls, first, default, cancel, attributes=VISIBLE | MODAL):
    dialogs.append((name, attributes, controls, first, default, cancel))


# What is installed and where, before anything is done.
dialog("InicioDlg", [
    text("Titulo", 15, 12, 330, 20, TITLE + "Instalar o Vantelo [VANTELO_VERSION]"),
    text("Descricao", 15, 40, 330, 30,
         "O Vantelo, calculadora de financiamento com prestações fixas, será instalado só "
         "para você, sem pedir senha de administrador, na pasta:"),
    text("Pasta", 25, 72, 320, 20, "[INSTALLDIR]", VISIBLE | ENABLED | NO_PREFIX),
    text("Atalho", 15, 96, 330, 40,
         "Ele fica no menu Iniciar e na lista de aplicativos instalados do Windows, de "
         "onde pode ser removido. As licenças do Vantelo e do que o acompanha ficam na "
         "pasta licencas, junto com o programa."),
    text("Substitui", 15, 140, 330, 20,
         "A versão do Vantelo já instalada será substituída por esta.", ENABLED),
    # A newer version installed: said here, in place of the rest, and nothing to install.
    text("TituloMaisNova", 15, 12, 330, 20,
         TITLE + "Uma versão mais nova do Vantelo já está instalada", ENABLED),
    text("MaisNova", 15, 40, 330, 60,
         "Este instalador é da versão [VANTELO_VERSION], mais antiga que a instalada, e "
         "não a substitui. Para voltar a esta versão, remova antes o Vantelo em "
         "Configurações, Aplicativos, e abra este instalador de novo.", ENABLED),
    line(),
    button("Instalar", WIDTH - 150, "&Instalar"),
    button("Cancelar", WIDTH - 78, "Cancelar"),
], "Instalar", "Instalar", "Cancelar")
conditions.append(("InicioDlg", "Substitui", "Show", "WIX_UPGRADE_DETECTED"))
for control in ("Titulo", "Descricao", "Pasta", "Atalho"):
    conditions.append(("InicioDlg", control, "Hide", "WIX_DOWNGRADE_DETECTED"))
conditions += [
    ("InicioDlg", "Instalar", "Hide", "WIX_DOWNGRADE_DETECTED"),
    ("InicioDlg", "Instalar", "Disable", "WIX_DOWNGRADE_DETECTED"),
    ("InicioDlg", "TituloMaisNova", "Show", "WIX_DOWNGRADE_DETECTED"),
    ("InicioDlg", "MaisNova", "Show", "WIX_DOWNGRADE_DETECTED"),
]
events += [
    ("InicioDlg", "Instalar", "EndDialog", "Return", "1", 1),
    ("InicioDlg", "Cancelar", "EndDialog", "Exit", "1", 1),
]

# The same version opened again: repair or remove.
dialog("ManutencaoDlg", [
    text("Titulo", 15, 12, 330, 20, TITLE + "O Vantelo [VANTELO_VERSION] já está instalado"),
    text("Descricao", 15, 40, 330, 40,
         "Escolha Reparar para pôr de novo os arquivos do Vantelo na pasta abaixo, ou "
         "Remover para tirá-lo deste computador."),
    # INSTALLDIR as vantelo.wxs.in places it: the costing, which sets INSTALLDIR, comes
    # after this window.
    text("Pasta", 25, 80, 320, 20, "[LocalAppDataFolder]Programs\\Vantelo\\",
         VISIBLE | ENABLED | NO_PREFIX),
    line(),
    button("Reparar", WIDTH - 222, "&Reparar"),
    button("Remover", WIDTH - 150, "Re&mover"),
    button("Cancelar", WIDTH - 78, "Cancelar"),
], "Reparar", "Reparar", "Cancelar")
# The choice sets what msiexec's own options set, /f (REINSTALL, REINSTALLMODE) or /x
# (REMOVE): this window comes before the costing (see ui_sequence), which decides from
# these properties which files stay, come back or go.
events += [
    ("ManutencaoDlg", "Reparar", "[REINSTALL]", "ALL", "1", 1),
    ("ManutencaoDlg", "Reparar", "[REINSTALLMODE]", "emus", "1", 2),
    ("ManutencaoDlg", "Reparar", "EndDialog", "Return", "1", 3),
    ("ManutencaoDlg", "Remover", "[REMOVE]", "ALL", "1", 1),
    ("ManutencaoDlg", "Remover", "EndDialog", "Return", "1", 2),
    ("ManutencaoDlg", "Cancelar", "EndDialog", "Exit", "1", 1),
]

# The progress, shown while the installer works (not modal: the work goes on beside it).
dialog("ProgressoDlg", [
    text("Titulo", 15, 12, 330, 20, TITLE + "Instalando o Vantelo [VANTELO_VERSION]"),
    text("TituloRemocao", 15, 12, 330, 20, TITLE + "Removendo o Vantelo", ENABLED),
    text("Descricao", 15, 40, 330, 20, "Aguarde um momento."),
    text("Acao", 15, 70, 330, 14, "", VISIBLE | ENABLED | NO_PREFIX),
    ("Barra", "ProgressBar", 15, 88, 330, 12, VISIBLE | PROGRESS_95, "", ""),
    line(),
    button("Cancelar", WIDTH - 78, "Cancelar"),
], "Cancelar", "Cancelar", "Cancelar", attributes=VISIBLE)
conditions += [
    ("ProgressoDlg", "Titulo", "Hide", 'REMOVE = "ALL"'),
    ("ProgressoDlg", "TituloRemocao", "Show", 'REMOVE = "ALL"'),
]
mappings += [
    ("ProgressoDlg", "Acao", "ActionText", "Text"),
    ("ProgressoDlg", "Barra", "SetProgress", "Progress"),
]
events.append(("ProgressoDlg", "Cancelar", "EndDialog", "Exit", "1", 1))

# The end: done, and Vantelo opened if the box stays checked.
dialog("FimDlg", [
    text("Titulo", 15, 12, 330, 20, TITLE + "O Vantelo [VANTELO_VERSION] foi instalado"),
    text("TituloRemocao", 15, 12, 330, 20, TITLE + "O Vantelo foi removido", ENABLED),
    # The two shortcuts sit among the programs of the Start menu, under V, with no folder
    # of their own.
    text("Descricao", 15, 40, 330, 30,
         "No menu Iniciar, entre os aplicativos da letra V, estão o Vantelo e o Vantelo - "
         "Conferir um contrato. Clique em Concluir para fechar o instalador."),
    text("DescricaoRemocao", 15, 40, 330, 30,
         "O Vantelo e os atalhos dele no menu Iniciar foram tirados deste computador. "
         "Clique em Concluir para fechar o instalador.", ENABLED),
    ("Abrir", "CheckBox", 15, 80, 330, 17, VISIBLE | ENABLED, "LAUNCHAPP",
     "&Abrir o Vantelo agora"),
    line(),
    button("Concluir", WIDTH - 78, "&Concluir"),
], "Concluir", "Concluir", "Concluir")
conditions += [
    ("FimDlg", "Titulo", "Hide", 'REMOVE = "ALL"'),
    ("FimDlg", "TituloRemocao", "Show", 'REMOVE = "ALL"'),
    ("FimDlg", "Descricao", "Hide", 'REMOVE = "ALL"'),
    ("FimDlg", "DescricaoRemocao", "Show", 'REMOVE = "ALL"'),
    ("FimDlg", "Abrir", "Hide", 'REMOVE = "ALL"'),
]
events += [
    ("FimDlg", "Concluir", "DoAction", "LaunchVantelo", 'LAUNCHAPP = "1" AND NOT REMOVE = "ALL"', 1),
    ("FimDlg", "Concluir", "EndDialog", "Return", "1", 2),
]

# Cancelled by the person, or stopped by an error: nothing changed.
dialog("CanceladoDlg", [
    text("Titulo", 15, 12, 330, 20, TITLE + "A instalação foi cancelada"),
    text("Descricao", 15, 40, 330, 30,
         "Nada foi mudado neste computador. Para instalar o Vantelo, abra este instalador "
         "de novo."),
    text("MaisNova", 15, 40, 330, 30,
         "Nada foi mudado neste computador: a versão mais nova do Vantelo continua "
         "instalada.", ENABLED),
    line(),
    button("Fechar", WIDTH - 78, "&Fechar"),
], "Fechar", "Fechar", "Fechar")
conditions += [
    ("CanceladoDlg", "Descricao", "Hide", "WIX_DOWNGRADE_DETECTED"),
    ("CanceladoDlg", "MaisNova", "Show", "WIX_DOWNGRADE_DETECTED"),
]
events.append(("CanceladoDlg", "Fechar", "EndDialog", "Exit", "1", 1))
dialog("ErroDlg", [
    text("Titulo", 15, 12, 330, 20, TITLE + "A instalação não terminou"),
    text("Descricao", 15, 40, 330, 40,
         "Um erro interrompeu a instalação, e nada foi mudado neste computador. Tente de "
         "novo; se o erro voltar, baixe o instalador outra vez."),
    line(),
    button("Fechar", WIDTH - 78, "&Fechar"),
], "Fechar", "Fechar", "Fechar")
events.append(("ErroDlg", "Fechar", "EndDialog", "Exit", "1", 1))

# The whole sequence of a double click: wixl's standard actions with the windows among
# them. The end windows have the installer's negative numbers: -1 done, -2 cancelled,
# -3 failed.
ui_sequence = [
    ("FindRelatedProducts", "", 25),
    # A newer version installed is said by the first window; a silent install is refused
    # by the launch condition of the install itself.
    ("LaunchConditions", "NOT WIX_DOWNGRADE_DETECTED", 100),
    ("ValidateProductID", "", 700),
    # The same version opened again: repair or remove, chosen before the costing, so that
    # the costing starts from the choice, as it does for msiexec /f or /x. A choice made
    # after it is not carried out whole: Wine keeps the components that the first costing
    # found installed, and so removes the program's registration but leaves its files.
    ("ManutencaoDlg", "Installed AND NOT REMOVE AND NOT REINSTALL", 750),
    ("CostInitialize", "", 800),
    ("FileCost", "", 900),
    ("CostFinalize", "", 1000),
    ("MigrateFeatureStates", "", 1200),
    ("InicioDlg", "NOT Installed", 1230),
    ("ProgressoDlg", "", 1280),
    ("ExecuteAction", "", 1300),
    ("FimDlg", "", -1),
    ("CanceladoDlg", "", -2),
    ("ErroDlg", "", -3),
]

# What the progress says of each step.
action_texts = [
    ("CostInitialize", "Calculando o espaço necessário", ""),
    ("FileCost", "Calculando o espaço necessário", ""),
    ("CostFinalize", "Calculando o espaço necessário", ""),
    ("InstallValidate", "Conferindo a instalação", ""),
    ("RemoveExistingProducts", "Removendo a versão anterior", ""),
    ("InstallInitialize", "Preparando", ""),
    ("ProcessComponents", "Registrando os componentes", ""),
    ("UnpublishFeatures", "Removendo o registro do programa", ""),
    ("RemoveRegistryValues", "Removendo os valores do registro", ""),
    ("RemoveShortcuts", "Removendo o atalho", ""),
    ("RemoveFiles", "Removendo os arquivos", "Arquivo: [1]"),
    ("InstallFiles", "Copiando os arquivos", "Arquivo: [1]"),
    ("CreateShortcuts", "Criando o atalho", "Atalho: [1]"),
    ("WriteRegistryValues", "Gravando os valores do registro", ""),
    ("RegisterUser", "Registrando o usuário", ""),
    ("RegisterProduct", "Registrando o programa", ""),
    ("PublishFeatures", "Publicando o programa", ""),
    ("PublishProduct", "Publicando o programa", ""),
    ("InstallFinalize", "Concluindo", ""),
]

text_styles = [
    ("VanteloTexto", "Tahoma", 8, "", ""),
    ("VanteloTitulo", "Tahoma", 12, "", 1),  # bold
]


def write(out, name, columns, types, keys, rows):
    lines = ["\t".join(columns), "\t".join(types), "\t".join([name] + keys)]
    for row in rows:
        lines.append("\t".join(str(value) for value in row))
    (out / f"{name}.idt").write_text("\r\n".join(lines) + "\r\n", encoding="utf-8")


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    dialog_rows, control_rows = [], []
    for name, attributes, controls, first, default, cancel in dialogs:
        dialog_rows.append((name, 50, 50, WIDTH, HEIGHT, attributes,
                            "Instalação do Vantelo", first, default, cancel))
        # Tab goes from each control that takes the focus to the next, and round.
        focusable = [c[0] for c in controls if c[1] in ("PushButton", "CheckBox")]
        for control in controls:
            cname, ctype, x, y, w, h, cattributes, prop, label = control
            following = ""
            if cname in focusable:
                following = focusable[(focusable.index(cname) + 1) % len(focusable)]
            control_rows.append((name, cname, ctype, x, y, w, h, cattributes, prop, label,
                                 following, ""))
    write(out, "Dialog",
          ["Dialog", "HCentering", "VCentering", "Width", "Height", "Attributes", "Title",
           "Control_First", "Control_Default", "Control_Cancel"],
          ["s72", "i2", "i2", "i2", "i2", "I4", "L128", "s50", "S50", "S50"],
          ["Dialog"], dialog_rows)
    write(out, "Control",
          ["Dialog_", "Control", "Type", "X", "Y", "Width", "Height", "Attributes",
           "Property", "Text", "Control_Next", "Help"],
          ["s72", "s50", "s20", "i2", "i2", "i2", "i2", "I4", "S72", "L0", "S50", "L50"],
          ["Dialog_", "Control"], control_rows)
    write(out, "ControlEvent",
          ["Dialog_", "Control_", "Event", "Argument", "Condition", "Ordering"],
          ["s72", "s50", "s50", "s255", "S255", "I2"],
          ["Dialog_", "Control_", "Event", "Argument", "Condition"], events)
    write(out, "ControlCondition", ["Dialog_", "Control_", "Action", "Condition"],
          ["s72", "s50", "s50", "s255"], ["Dialog_", "Control_", "Action", "Condition"],
          conditions)
    write(out, "EventMapping", ["Dialog_", "Control_", "Event", "Attribute"],
          ["s72", "s50", "s50", "s50"], ["Dialog_", "Control_", "Event"], mappings)
    write(out, "TextStyle", ["TextStyle", "FaceName", "Size", "Color", "StyleBits"],
          ["s72", "s32", "i2", "I4", "I2"], ["TextStyle"], text_styles)
    write(out, "InstallUISequence", ["Action", "Condition", "Sequence"],
          ["s72", "S255", "I2"], ["Action"], ui_sequence)
    write(out, "ActionText", ["Action", "Description", "Template"],
          ["s72", "L0", "L0"], ["Action"], action_texts)


if __name__ == "__main__":
    main()
