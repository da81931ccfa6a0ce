// The foldwright module: serves its one filter class.
#include "base/xps/filterpipeline/DllMain.h"
#include "base/xps/filterpipeline/XpsFilterFactoryBase.h"
#include "foldwright/LayoutXpsFilter.h"

namespace foldwright {

class LayoutXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<LayoutXpsFilter> {
};

}  // namespace foldwright

BASE_DEFINE_FILTER_MODULE(foldwright::LayoutXpsFilterFactory, "DC98BDC0-AA30-469C-86D7-AEB534498863")
