// The debug table of the financial report's reconciliations.

#include "ValidationOutput.h"

#include <fstream>

#include "IFCuadraturaArchivoPlano.h"
#include "IFCuadraturaEntreElementos.h"
#include "PathJoin.h"
#include "Util.h"
#include "ValInformeFinanciero.h"
#include "ValResultHandler.h"

const char* const ValidationOutput::kDebugMarkerFile = "DEBUG_OSTRUM";
const char* const ValidationOutput::kInformeFinancieroCsv = "data/informe_financiero.csv";

void ValidationOutput::writeInformeFinancieroCsv(const ValInformeFinanciero& report) {
    writeInformeFinancieroCsv(report, startDirectory());
}

void ValidationOutput::writeInformeFinancieroCsv(const ValInformeFinanciero& report,
                                                 const std::string& startFolder) {
    if (!Util::fileExists(joinPath(startFolder, kDebugMarkerFile)))
        return;
    std::ofstream out(joinPath(startFolder, kInformeFinancieroCsv),
                      std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return;

    const char* const end = "\r\n";
    out << "Cuadraturas entre archivos" << end
        << "Id; Archivo; Descripcion ; Segun informe ; Segun programa" << end;
    for (const IFCuadraturaArchivoPlano* cuadratura : report.getCuadraturas1())
        out << cuadratura->getId() << ';' << cuadratura->getFileId() << ';'
            << cuadratura->getDescription() << ';' << cuadratura->getInformeValue().get_str()
            << ';' << cuadratura->getFileValue().get_str() << end;
    out << end << "Cuadraturas entre elementos" << end
        << "Elemento total; Valor; Elementos sumados; Valor" << end;
    for (const IFCuadraturaEntreElementos* cuadratura : report.getCuadraturas2())
        out << cuadratura->getTotalElementId() << ';' << cuadratura->getTotalValue().get_str()
            << ';' << cuadratura->getOperandsText() << ';'
            << cuadratura->getOperandSum().get_str() << end;
}
