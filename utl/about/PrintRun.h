#pragma once

#include "utl/about/PrintJob.h"

// The print module's entry for a print run (utl/PrintModule.h): the system's print dialog for
// `job` (none when it names an output file) and the printout, as WUtlPrintDialog::DoModal runs
// them; the dialog's result, QDialog::Accepted or QDialog::Rejected.
extern "C" int ZizoridevPrintJob(const PrintJob *job);
inline constexpr char kPrintJobEntryName[] = "ZizoridevPrintJob";
using PrintJobEntry = decltype(ZizoridevPrintJob);
