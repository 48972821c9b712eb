// The province, city and district selects of the member forms:
// new PCAS("Province", "City", "Area" [, province, city, district]).
// The first entry of each select says that nothing is chosen.
var PCAS_DATA = {
  "\u5317\u4EAC\u5E02": {"\u5317\u4EAC\u5E02": ["\u4E1C\u57CE\u533A", "\u897F\u57CE\u533A", "\u671D\u9633\u533A", "\u6D77\u6DC0\u533A", "\u4E30\u53F0\u533A"]},
  "\u4E0A\u6D77\u5E02": {"\u4E0A\u6D77\u5E02": ["\u9EC4\u6D66\u533A", "\u5F90\u6C47\u533A", "\u957F\u5B81\u533A", "\u6D66\u4E1C\u65B0\u533A"]},
  "\u5929\u6D25\u5E02": {"\u5929\u6D25\u5E02": ["\u548C\u5E73\u533A", "\u6CB3\u897F\u533A", "\u5357\u5F00\u533A"]},
  "\u91CD\u5E86\u5E02": {"\u91CD\u5E86\u5E02": ["\u6E1D\u4E2D\u533A", "\u6C5F\u5317\u533A", "\u6C99\u576A\u575D\u533A"]},
  "\u5E7F\u4E1C\u7701": {"\u5E7F\u5DDE\u5E02": ["\u5929\u6CB3\u533A", "\u8D8A\u79C0\u533A", "\u6D77\u73E0\u533A"], "\u6DF1\u5733\u5E02": ["\u5357\u5C71\u533A", "\u798F\u7530\u533A", "\u7F57\u6E56\u533A"],
             "\u73E0\u6D77\u5E02": ["\u9999\u6D32\u533A", "\u6597\u95E8\u533A"]},
  "\u6C5F\u82CF\u7701": {"\u5357\u4EAC\u5E02": ["\u7384\u6B66\u533A", "\u9F13\u697C\u533A", "\u5EFA\u90BA\u533A"], "\u82CF\u5DDE\u5E02": ["\u59D1\u82CF\u533A", "\u5434\u4E2D\u533A"]},
  "\u6D59\u6C5F\u7701": {"\u676D\u5DDE\u5E02": ["\u4E0A\u57CE\u533A", "\u897F\u6E56\u533A", "\u6EE8\u6C5F\u533A"], "\u5B81\u6CE2\u5E02": ["\u6D77\u66D9\u533A", "\u911E\u5DDE\u533A"]},
  "\u56DB\u5DDD\u7701": {"\u6210\u90FD\u5E02": ["\u9526\u6C5F\u533A", "\u9752\u7F8A\u533A", "\u6B66\u4FAF\u533A"]},
  "\u6E56\u5317\u7701": {"\u6B66\u6C49\u5E02": ["\u6C5F\u5CB8\u533A", "\u6B66\u660C\u533A", "\u6D2A\u5C71\u533A"]},
  "\u5E7F\u897F\u58EE\u65CF\u81EA\u6CBB\u533A": {"\u5357\u5B81\u5E02": ["\u9752\u79C0\u533A", "\u5174\u5B81\u533A"], "\u6842\u6797\u5E02": ["\u79C0\u5CF0\u533A", "\u8C61\u5C71\u533A"]}
};
var PCAS_NONE = ["\u8BF7\u9009\u62E9\u7701\u4EFD", "\u57CE\u5E02", "\u533A\u53BF"];

function PCAS(province, city, area, chosenProvince, chosenCity, chosenArea) {
  this.p = document.getElementById(province) || document.getElementsByName(province)[0];
  this.c = document.getElementById(city) || document.getElementsByName(city)[0];
  this.a = document.getElementById(area) || document.getElementsByName(area)[0];
  var self = this;
  this.fill = function (select, names, chosen, none) {
    select.options.length = 0;
    select.options.add(new Option(none, none));
    for (var i = 0; i < names.length; i++) {
      var option = new Option(names[i], names[i]);
      if (names[i] == chosen) option.selected = true;
      select.options.add(option);
    }
  };
  this.keys = function (object) {
    var names = [];
    for (var name in object) names.push(name);
    return names;
  };
  this.cities = function () {
    return PCAS_DATA[self.p.value] || {};
  };
  this.p.onchange = function () {
    self.fill(self.c, self.keys(self.cities()), "", PCAS_NONE[1]);
    self.fill(self.a, [], "", PCAS_NONE[2]);
  };
  this.c.onchange = function () {
    self.fill(self.a, self.cities()[self.c.value] || [], "", PCAS_NONE[2]);
  };
  this.fill(this.p, this.keys(PCAS_DATA), chosenProvince, PCAS_NONE[0]);
  this.fill(this.c, this.keys(this.cities()), chosenCity, PCAS_NONE[1]);
  this.fill(this.a, this.cities()[this.c.value] || [], chosenArea, PCAS_NONE[2]);
}
