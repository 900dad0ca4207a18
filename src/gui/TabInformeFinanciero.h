// TabInformeFinanciero: the results screen's page of the financial report.
// Either the findings with which the report's check stopped (schema,
// header), or the four reconciliation tables and the electronic-signature
// status, with the "Obtener Excel" button when nothing blocks the report.
// A builder: the results screen makes one, calls build() once and drops it;
// the page only reads the validator.

#ifndef TARNEL_GUI_TABINFORMEFINANCIERO_H
#define TARNEL_GUI_TABINFORMEFINANCIERO_H

#include <gtkmm/button.h>
#include <gtkmm/buttonbox.h>
#include <gtkmm/frame.h>
#include <gtkmm/scrolledwindow.h>

#include <string>

class ValInformeFinanciero;

class TabInformeFinanciero {
public:
    // "Obtener Excel": fills the report's workbook in the data folder and
    // lets the user keep a copy of it where they choose.
    class GeneradorIF : public Gtk::Button {
    public:
        // `version` names the report's folder under "informe_financiero"
        // (schema and workbook template); `reportPath` is the report.
        GeneradorIF(const std::string& version, const std::string& reportPath);

    private:
        // All on the GUI thread: the workbook, then a modal save dialog
        // proposing its name; the copy replaces a chosen file only once it
        // is complete. Failures are shown in an error dialog; cancelling
        // says nothing.
        void onClicked();

        std::string version;
        std::string reportPath;
    };

    TabInformeFinanciero() = default;
    virtual ~TabInformeFinanciero() = default;

    // The page (managed; the notebook that receives it owns it).
    Gtk::ScrolledWindow* build(ValInformeFinanciero& report);

private:
    static Gtk::Frame* buildTitledFrame(Gtk::Widget& content, const std::string& title);
    static Gtk::Frame* buildCuadraturaArchivos(const ValInformeFinanciero& report);
    static Gtk::Frame* buildCuadraturaEntreElementos(const ValInformeFinanciero& report);
    static Gtk::Frame* buildValidacionProvisiones(const ValInformeFinanciero& report);
    static Gtk::Frame* buildCuadraturaMontosTotales(const ValInformeFinanciero& report);
    static Gtk::Frame* buildFirmaElectronica(const ValInformeFinanciero& report);
    static Gtk::HButtonBox* buildExcelButton(const ValInformeFinanciero& report);
};

#endif
