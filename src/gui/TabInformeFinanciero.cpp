/*
 * Builds the financial report's tab and exports the report as a workbook. build() shows either the
 * check's own results alone or, when there are none, the reconciliation tables and the signature
 * section, in a fixed order. Each build method reads the finished check and returns a managed
 * frame that the page then owns. The export runs later, when the button made by buildExcelButton()
 * is clicked: GeneradorIF writes the workbook first, then asks for a target and copies the file
 * there.
 */
#include "TabInformeFinanciero.h"

#include <gtkmm/box.h>
#include <gtkmm/expander.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>

#include <iostream>
#include <stdexcept>

#include <boost/filesystem/path.hpp>

#include "ExportDialogs.h"
#include "GuiUtil.h"
#include "ReportRows.h"
#include "ResultLayout.h"
#include "ResultMarkup.h"
#include "ResultsSummary.h"
#include "Util.h"
#include "ValInformeFinanciero.h"
#include "ValidationOutput.h"

namespace {

// The longest name the save dialog is proposed.
const size_t kNameLimit = 260;

// A markup cell of outside text, aligned left.
Gtk::Label* leftCell(const std::string& text) {
    Gtk::Label* label = ResultLayout::markup(Util::escapeXml(text));
    // The second value sets the text at the bottom of its cell.
    label->set_alignment(0.0, 1.0);
    return label;
}

// The label receives escaped markup, but ellipsize() is given the original text, so entities such
// as &amp; are not counted or shown as if they were content.
Gtk::Label* ellipsizedCell(const std::string& text, int chars) {
    Gtk::Label* label = leftCell(text);
    ResultLayout::ellipsize(*label, text, chars);
    return label;
}

void packSpacer(Gtk::Box& box, int padding) {
    box.pack_start(*ResultLayout::plain(""), true, true, padding);
}

void tellError(const std::string& text) {
    ExportDialogs::tell(nullptr, "Error", text, Gtk::MESSAGE_ERROR);
}

}  // namespace

TabInformeFinanciero::GeneradorIF::GeneradorIF(const std::string& version,
                                               const std::string& reportPath)
    : Gtk::Button("Obtener Excel"), version(version), reportPath(reportPath) {
    // The button is a sigc::trackable, so mem_fun() lets the connection end with the button and no
    // call can reach a destroyed object.
    signal_clicked().connect(sigc::mem_fun(*this, &GeneradorIF::onClicked));
}

// Each failure is told to the user and ends the click; nothing is thrown out of the signal handler
// by the workbook's generation, and the button can be pressed again.
void TabInformeFinanciero::GeneradorIF::onClicked() {
    std::cout << "Abrir informe financiero " << reportPath << std::endl;
    std::string workbook;
    try {
        workbook = ValidationOutput().writeFinancialReportWorkbook(version, reportPath);
    } catch (const std::invalid_argument&) {
        tellError("No fue posible generar el informe financiero en formato Excel: el informe "
                  "contiene un monto que no es un número entero.");
        return;
    } catch (const std::exception& failure) {
        tellError(std::string("No fue posible generar el informe financiero en formato Excel: ") +
                  failure.what());
        return;
    }
    // An empty path is a result and not an exception: it is reported as the template not being
    // found.
    if (workbook.empty()) {
        tellError("No fue posible generar el informe financiero en formato Excel: no se encontró "
                  "la plantilla.");
        return;
    }
    // Only the last path component is proposed: "/a/b/report.xls" gives "report.xls".
    std::string name = boost::filesystem::path(workbook).filename().string();
    // The size is in bytes. A name of 259 is still proposed; from 260 on the dialog starts with no
    // name instead of a truncated one.
    if (name.size() >= kNameLimit) name.clear();
    const std::string target = ExportDialogs::chooseTarget(
        name, {{"Planilla Excel", {"*.xls", "*.XLS", "*.xlsx", "*.XLSX"}}, {"All", {"*.*"}}});
    // No target chosen ends the export without an error message.
    if (target.empty()) return;
    std::cout << "Selected file=" << target << std::endl;
    if (!ExportDialogs::copyOver(workbook, target)) tellError(ExportDialogs::kNotReplaced);
}

// The order of packing is the order on screen. The returned page is managed, so the container it
// is added to takes charge of it.
Gtk::ScrolledWindow* TabInformeFinanciero::build(ValInformeFinanciero& report) {
    Gtk::VBox* box = nullptr;
    Gtk::ScrolledWindow* page = ResultLayout::scrolledPage(0.1, box);

    const std::vector<ValResult>& own = report.getResults();
    if (!own.empty()) {
        // The check stopped before the reconciliations: only why.
        Gtk::Table* cells = ResultLayout::table();
        int row = 0;
        // One centred line per result, each wrapped at a width of 700. These results hide the
        // tables below, so a result added to the check itself removes the whole reconciliation
        // view.
        for (const ValResult& result : own) {
            Gtk::Label* label = ResultLayout::markup(ResultMarkup::bold(result.getMessage()));
            label->set_line_wrap(true);
            label->set_line_wrap_mode(Pango::WRAP_WORD);
            label->set_size_request(700, -1);
            label->set_justify(Gtk::JUSTIFY_CENTER);
            ResultLayout::attach(*cells, *label, 0, row++);
        }
        box->pack_start(*buildTitledFrame(*cells, "Informe Financiero"), true, true, 0);
        return page;
    }

    packSpacer(*box, 5);
    // The button is left out altogether, not disabled, when ReportRows offers no workbook for this
    // report.
    if (ReportRows::offersWorkbook(report))
        box->pack_start(*buildExcelButton(report), true, true, 0);
    box->pack_start(*buildCuadraturaArchivos(report), true, true, 0);
    packSpacer(*box, 5);
    box->pack_start(*buildCuadraturaEntreElementos(report), true, true, 0);
    packSpacer(*box, 5);
    box->pack_start(*buildValidacionProvisiones(report), true, true, 0);
    packSpacer(*box, 5);
    box->pack_start(*buildCuadraturaMontosTotales(report), true, true, 0);
    packSpacer(*box, 5);
    box->pack_start(*buildFirmaElectronica(report), true, true, 0);
    return page;
}

Gtk::Frame* TabInformeFinanciero::buildTitledFrame(Gtk::Widget& content,
                                                   const std::string& title) {
    return ResultLayout::section(title, content);
}

Gtk::Frame* TabInformeFinanciero::buildCuadraturaArchivos(const ValInformeFinanciero& report) {
    Gtk::Table* cells = ResultLayout::table();
    ResultLayout::headerRow(*cells,
                            {"Id", "Archivo", "Descripción", "Según informe", "Según programa"});
    int row = 1;
    for (const IFCuadraturaArchivoPlano* check : report.getCuadraturas1()) {
        ResultLayout::attach(*cells, *leftCell(check->getId()), 0, row);
        ResultLayout::attach(*cells, *leftCell(check->getFileId()), 1, row);
        ResultLayout::attach(*cells, *ellipsizedCell(check->getDescription(), 20), 2, row);
        // With validations skipped the two amounts are not compared; the message spans both value
        // columns, 3 and 4, in their place.
        if (check->hasSkippedValidations()) {
            ResultLayout::attach(*cells, *ResultLayout::markup(ReportRows::kFormatErrors), 3, row,
                                 2);
        } else {
            // The pair follows the order of the arguments: first is the report's value for column
            // 3, second the file's for column 4. Swapping the arguments would put the amounts
            // under the wrong headers.
            const auto values =
                ReportRows::comparison(check->getInformeValue(), check->getFileValue(),
                                       "[mayor que informe financiero]",
                                       "[menor que informe financiero]");
            ResultLayout::attach(*cells, *ResultLayout::markup(values.first), 3, row);
            ResultLayout::attach(*cells, *ResultLayout::markup(values.second), 4, row);
        }
        ++row;
    }
    return buildTitledFrame(*cells, "Cuadratura de archivos");
}

Gtk::Frame* TabInformeFinanciero::buildCuadraturaEntreElementos(
    const ValInformeFinanciero& report) {
    Gtk::Table* cells = ResultLayout::table();
    ResultLayout::headerRow(*cells, {"Elemento total", "Valor", "Elementos sumados", "Valor"});
    int row = 1;
    for (const IFCuadraturaEntreElementos* check : report.getCuadraturas2()) {
        // Same pairing as in the files table: the total element's value comes back first, for
        // column 1, and the sum of its operands second, for column 3.
        const auto values = ReportRows::comparison(check->getTotalValue(), check->getOperandSum(),
                                                   "[mayor que elemento suma]",
                                                   "[menor que elemento suma]");
        ResultLayout::attach(*cells, *leftCell(check->getTotalElementId()), 0, row);
        ResultLayout::attach(*cells, *ResultLayout::markup(values.first), 1, row);
        ResultLayout::attach(*cells, *ellipsizedCell(check->getOperandsText(), 20), 2, row);
        ResultLayout::attach(*cells, *ResultLayout::markup(values.second), 3, row);
        ++row;
    }
    return buildTitledFrame(*cells, "Cuadratura entre elementos");
}

Gtk::Frame* TabInformeFinanciero::buildValidacionProvisiones(const ValInformeFinanciero& report) {
    Gtk::Table* cells = ResultLayout::table();
    ResultLayout::headerRow(*cells, {"Id", "Según informe", "Según información Dravan"});
    int row = 1;
    for (const IFCuadraturaValorFijo* check : report.getCuadraturas3()) {
        // One verdict serves both cells, so they are always marked alike: 1500 against 1500 marks
        // both as agreeing, 1500 against 1400 marks both as differing. The equality is exact, with
        // no tolerance.
        const bool agree = check->getElementValue() == check->getFixedValue();
        ResultLayout::attach(*cells, *leftCell(check->getElementId()), 0, row);
        ResultLayout::attach(*cells,
                             *ResultLayout::markup(ResultMarkup::outcome(
                                 ReportRows::amount(check->getElementValue()), agree)),
                             1, row);
        ResultLayout::attach(*cells,
                             *ResultLayout::markup(ResultMarkup::outcome(
                                 ReportRows::amount(check->getFixedValue()), agree)),
                             2, row);
        ++row;
    }
    return buildTitledFrame(*cells, "Validación de provisiones");
}

Gtk::Frame* TabInformeFinanciero::buildCuadraturaMontosTotales(
    const ValInformeFinanciero& report) {
    Gtk::Table* cells = ResultLayout::table();
    ResultLayout::headerRow(*cells, {"Descripcion", "Cumplimiento"});
    int row = 1;
    for (const IFCuadraturaEntreArchivos* check : report.getCuadraturas4()) {
        ResultLayout::attach(*cells, *ellipsizedCell(check->getDescription(), 30), 0, row);
        // Skipped validations are tested first, so isSatisfied() is not consulted for a check
        // whose input had format errors.
        const std::string compliance = check->hasSkippedValidations()
                                           ? ReportRows::kFormatErrors
                                           : ReportRows::compliance(check->isSatisfied());
        ResultLayout::attach(*cells, *ResultLayout::markup(compliance), 1, row);
        ++row;
    }
    return buildTitledFrame(*cells, "Cuadratura de montos totales");
}

// Uses a vertical box instead of a table: status, expiry text and, below them, the signature log
// inside an expander.
Gtk::Frame* TabInformeFinanciero::buildFirmaElectronica(const ValInformeFinanciero& report) {
    const IFFirmaElectronica& signature = report.getFirmaElectronica();
    Gtk::VBox* box = Gtk::manage(new Gtk::VBox(false, 0));
    Gtk::Label* status = ResultLayout::markup(ReportRows::signatureStatus(signature));
    status->set_name("labelSignatureStatus");
    box->pack_start(*status, Gtk::PACK_EXPAND_WIDGET, 0);
    const XmlDigitalSignature& check = signature.getXmlDigitalSignature();
    // The label is packed whether or not the certificate is expiring; expiryWarning() decides its
    // text from the flag and the seconds left.
    Gtk::Label* expiry = ResultLayout::markup(
        ReportRows::expiryWarning(check.isCertificateExpiring(), check.getSecondsToExpiry()));
    expiry->set_name("labelSignatureExpiry");
    box->pack_start(*expiry, Gtk::PACK_EXPAND_WIDGET, 0);
    packSpacer(*box, 0);

    auto* view = Gtk::manage(new Gtk::TextView());
    view->set_name("textviewSignatureLog");
    // A text buffer accepts only UTF-8, and the log may hold other bytes. utf8() leaves valid text
    // as it is and reads the rest as Latin-1, so a lone byte F3 becomes "ó".
    view->get_buffer()->set_text(ResultsSummary::utf8(check.getLog()));
    view->set_size_request(-1, 200);
    // A fixed-width font keeps the log's columns aligned.
    view->modify_font(Pango::FontDescription("courier new"));
    auto* scrolled = Gtk::manage(new Gtk::ScrolledWindow());
    scrolled->add(*view);
    auto* expander = Gtk::manage(new Gtk::Expander("Bitácora de validación de firma"));
    expander->set_name("expanderSignatureLog");
    // Reserves the height even while the expander is closed, so the section is at least this tall
    // before the log is opened.
    expander->set_size_request(-1, 200);
    expander->add(*scrolled);
    auto* frame = Gtk::manage(new Gtk::Frame());
    frame->add(*expander);
    box->pack_start(*frame, Gtk::PACK_EXPAND_WIDGET, 0);
    packSpacer(*box, 0);
    return buildTitledFrame(*box, "Firma electrónica");
}

// Called by build() only when a workbook is offered. The version and the report's path are handed
// to the button now and used at each click.
Gtk::HButtonBox* TabInformeFinanciero::buildExcelButton(const ValInformeFinanciero& report) {
    // A saved validation keeps no report version; its schema path
    // ("informe_financiero/<version>/if.xsd") still names it.
    std::string version = report.getVersion();
    // Dropping the file name and taking the last folder gives the version:
    // "informe_financiero/X/if.xsd" becomes "informe_financiero/X" and then "X". A path without a
    // folder leaves the version empty.
    if (version.empty())
        version = boost::filesystem::path(report.getSchemaPath()).parent_path().filename().string();
    auto* buttons = Gtk::manage(new Gtk::HButtonBox());
    auto* button = Gtk::manage(new GeneradorIF(version, report.getXmlFilePath()));
    button->set_name("buttonExcel");
    GuiUtil::setBackgroundColor(*button, 0.32, 0.6, 0.8);
    button->set_image(*Gtk::manage(new Gtk::Image(GuiUtil::gladePath("table-excel-icon.png"))));
    buttons->pack_start(*button, Gtk::PACK_EXPAND_WIDGET, 0);
    return buttons;
}
