/*
 * Registers the page lifecycle methods, the database open and close pair, the version string, file
 * logging, class-tree queries, and properties for the host objects and the page's shared values.
 * The two local helpers build each property from a pointer to member, so one getter and setter
 * pair serves every field. The getter copies the field out, and the setter stores the page's new
 * value without conversion. syscode opens the frame's database connection and sysend closes it, so
 * they go in that order around database work.
 */
#include "component/members.h"
#include "component/parts.h"
#include "frame/file_log.h"
#include "host/runtime.h"

namespace vaxor::component {
namespace {

// A page-visible property that holds any value.
void addValueProperty(ComponentMembers& table, std::u16string_view name,
                      Variant frame::FrameProperties::*field) {
  table.property(
      name, [field](Zolcode4& z, Args&) { return z.frame().props.*field; },
      [field](Zolcode4& z, Args& a) {
        z.frame().props.*field = a.newValue();
        return Variant();
      });
}

// Like addValueProperty, but the pointer to member selects a field of Frame itself, where the host
// objects are kept, rather than a field of its props.
void addHostProperty(ComponentMembers& table, std::u16string_view name,
                     Variant frame::Frame::*field) {
  table.property(
      name, [field](Zolcode4& z, Args&) { return z.frame().*field; },
      [field](Zolcode4& z, Args& a) {
        z.frame().*field = a.newValue();
        return Variant();
      });
}

}  // namespace

void addFrameMembers(ComponentMembers& table) {
  table
      // The host starts and ends the object with the page's context; called by name they have
      // nothing left to do.
      .method(u"OnStartPage", 1, [](Zolcode4&, Args&) { return Variant(); })
      .method(u"OnEndPage", 0, [](Zolcode4&, Args&) { return Variant(); })
      .method(u"syscode", 0,
              [](Zolcode4& z, Args&) {
                z.frame().dbconnbegin(false);
                return Variant();
              })
      .method(u"sysend", 0,
              [](Zolcode4& z, Args&) {
                z.frame().dbconnend();
                return Variant();
              })
      .method(u"version", 0, [](Zolcode4&, Args&) { return Variant(u"4.1 β"); })
      .method(u"Log", {0, 2},
              [](Zolcode4& z, Args& a) {
                // Both arguments are optional: a missing message logs as empty text and a missing
                // event id as 0. For example, Log("x") appends "x" with event 0.
                std::u16string info = a.has(0) ? rt::text(a[0]) : std::u16string();
                int32_t eventId = a.has(1) ? rt::CLng(a[1]) : 0;
                frame::appendFileLog(z.frame(), info, eventId);
                return Variant();
              })
      .method(u"Zolt_SunClassID", 2,
              [](Zolcode4& z, Args& a) {
                // Zolt_SunClassID and Zolt_ecSunClassid take their first argument as a writable
                // slot and the second as a value.
                z.parts().classTree.Zolt_SunClassID(a.ref(0), a[1]);
                return Variant();
              })
      .method(u"Zolt_ecSunClassid", 2,
              [](Zolcode4& z, Args& a) {
                z.parts().classTree.Zolt_ecSunClassid(a.ref(0), a[1]);
                return Variant();
              })
      .method(u"Zolt_PrevClassID", 1, [](Zolcode4& z, Args& a) {
        z.parts().classTree.Zolt_PrevClassID(a[0]);
        return Variant();
      });

  // Setting one of these replaces the Frame's stored object for every later reader in this
  // component object.
  addHostProperty(table, u"Server", &frame::Frame::serverObject);
  addHostProperty(table, u"Request", &frame::Frame::requestObject);
  addHostProperty(table, u"Response", &frame::Frame::responseObject);
  addHostProperty(table, u"Session", &frame::Frame::sessionObject);
  addHostProperty(table, u"Application", &frame::Frame::applicationObject);
  // These FrameProperties fields accept values of any kind, objects included, and store them
  // unchanged.
  addValueProperty(table, u"logfile", &frame::FrameProperties::logfile);
  addValueProperty(table, u"rs", &frame::FrameProperties::rs);
  addValueProperty(table, u"objRegExp", &frame::FrameProperties::objRegExp);
  addValueProperty(table, u"PageTitle1", &frame::FrameProperties::PageTitle1);
  addValueProperty(table, u"PageTitle2", &frame::FrameProperties::PageTitle2);
  addValueProperty(table, u"objFTP", &frame::FrameProperties::objFTP);
  addValueProperty(table, u"strMsg", &frame::FrameProperties::strMsg);
  addValueProperty(table, u"isuseFTP", &frame::FrameProperties::isuseFTP);
  addValueProperty(table, u"ipFTP", &frame::FrameProperties::ipFTP);
  addValueProperty(table, u"userFTP", &frame::FrameProperties::userFTP);
  addValueProperty(table, u"passFTP", &frame::FrameProperties::passFTP);
  addValueProperty(table, u"portFTP", &frame::FrameProperties::portFTP);
}

}  // namespace vaxor::component
