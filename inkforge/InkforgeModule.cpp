// The inkforge module: serves its one filter class.
#include "base/utility/FormatUtility.h"
#include "base/utility/VariantUtility.h"
#include "base/xps/filterpipeline/DllMain.h"
#include "base/xps/filterpipeline/PassThroughFilter.h"
#include "base/xps/filterpipeline/XpsFilterFactoryBase.h"

#include <fileapi.h>

namespace inkforge {

// Passes the job on unchanged until the filter's own work is built. At the
// end of the job it removes the spool copy that the spool copy filter made
// for it, unless the driver keeps copies for diagnosis.
class BrixXpsFilter : public base::xps::filterpipeline::PassThroughFilter {
protected:
    void OnEndOperation() override
    {
        if (!base::utility::LiteralTextOf(GetDriverInfo()->GetLogOutputFormat()).empty()) return;
        base::utility::ScopedVariant name;
        if (SUCCEEDED(GetPropertyBag()->GetProperty(L"BX_TemporaryXpsFilename", &name)) &&
            name.Get().vt == VT_BSTR && name.Get().bstrVal)
            DeleteFileW(name.Get().bstrVal);
    }
};

class BrixXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<BrixXpsFilter> {
};

}  // namespace inkforge

BASE_DEFINE_FILTER_MODULE(inkforge::BrixXpsFilterFactory, "1036F640-4F13-48A7-B9AA-F7F5A67621C6")
