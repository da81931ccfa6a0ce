// The inkforge module: serves the print filter.
#include "base/xps/filterpipeline/DllMain.h"
#include "base/xps/filterpipeline/XpsFilterFactoryBase.h"
#include "inkforge/BrixXpsFilter.h"

namespace inkforge {

class BrixXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<BrixXpsFilter> {
};

}  // namespace inkforge

BASE_DEFINE_FILTER_MODULE(inkforge::BrixXpsFilterFactory, "1036F640-4F13-48A7-B9AA-F7F5A67621C6")
