#pragma once
// What the main window places and asks of sales: the pages it shows (the shop page with its
// panels, the client and accounts page, the sales chart, the agent commissions, the purchase
// requests) and the registration of the sales commands into its menus.

#include "sales/clientledgerpage.h"
#include "sales/pages/agentcommissionpage.h"
#include "sales/pages/clientaccountspage.h"
#include "sales/pages/purchaserequestpage.h"
#include "sales/pages/salescategorychartpage.h"
#include "sales/salescommands.h"
#include "sales/shop/cardpanelgrid.h"
#include "sales/shop/invoicefilterbuilder.h"
#include "sales/shop/invoiceheaderpanel.h"
#include "sales/shop/invoicelinespanel.h"
#include "sales/shop/remainderspanel.h"
#include "sales/shop/shoppage.h"
