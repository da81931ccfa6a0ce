// The tilepress module: serves its one filter class.
#include "base/xps/filterpipeline/DllMain.h"
#include "base/xps/filterpipeline/XpsFilterFactoryBase.h"
#include "tilepress/NupXpsFilter.h"

namespace tilepress {

class NupXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<NupXpsFilter> {
};

}  // namespace tilepress

BASE_DEFINE_FILTER_MODULE(tilepress::NupXpsFilterFactory, "91371F58-6DA5-48BF-BE97-48B60AB804F8")
