#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace tarnwick {

/// The form fields of an exception report, in the order they are sent.
using TReportFields = std::vector<std::pair<QString, QString>>;

/// "ReportAddress" of the product key: the web server of the report service
/// ("https://reports.example.org/"). Empty until an installation sets it.
QString ReportAddress();

/// Posts the report as a multipart form to "report_exception.php" on the
/// server at the address; answer receives the service's answer, read as
/// UTF-8, as far as it arrived (also when sending fails).
/// A field whose name contains "screenshot" and whose value names a file
/// is sent as that file; every other field as UTF-8 text. Only HTTPS with
/// a verified certificate is used, and every step has a time limit. Raises
/// TError with the reason: no address, not HTTPS, the transfer failed, or
/// the service answered with an error status.
void PostReport(const QString& address, const TReportFields& fields, QString& answer);

} // namespace tarnwick
