#pragma once

namespace base {
namespace xps {
namespace printschema {

// The namespace URIs a print-schema document declares on its root.
struct PrintSchemaNamespaces {
    static constexpr const wchar_t* Framework =
        L"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
    static constexpr const wchar_t* Keywords =
        L"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
    static constexpr const wchar_t* SchemaInstance = L"http://www.w3.org/2001/XMLSchema-instance";
    static constexpr const wchar_t* Schema = L"http://www.w3.org/2001/XMLSchema";
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
