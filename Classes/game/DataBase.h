#pragma once

#include "Singlton.h"

#include <map>
#include <string>
#include <vector>

namespace sw {

inline const std::string kDataBaseFile = "ini/my_mydatabase.xml";

// Named tables of number lists for unit parameters, bonus items and shops. Every child of
// the document element is a table, every child of a table a field whose text is a list of
// numbers separated by white space (a decimal comma reads as a point):
//   <database><creeps><runner>0</runner><health>60 240</health></creeps></database>
// Table and field names share one name -> id map.
class DataBase : public Singlton<DataBase> {
public:
    void onCreate() override;
    // Replaces everything with the tables of the document at `path`.
    void load(const std::string& path);

    bool isExist(const std::string& table) const;
    bool isExist(const std::string& table, const std::string& field) const;
    bool isExist(const std::string& table, const std::string& field, unsigned index) const;

    // The value at `index` as T (bool, int, unsigned, float or std::string). An absent table,
    // field or index is a content error naming them, and gives T's zero value. A negative
    // number read as unsigned gives 0. Floats are converted once, when the file is read.
    template <class T> T get(const std::string& table, const std::string& field, unsigned index) const;
    // The number of values; 0 for an absent table or field.
    unsigned max(const std::string& table, const std::string& field) const;
    // The file the tables were read from, and where a value sits in it, as content errors
    // name them: "/database/table/field[index]".
    const std::string& getFile() const { return _file; }
    std::string place(const std::string& table, const std::string& field, unsigned index) const;

private:
    friend class Singlton<DataBase>;
    DataBase() = default;

    unsigned id(const std::string& name);
    int findId(const std::string& name) const;
    // Null (logged) when the entry is absent.
    const std::string* text(const std::string& table, const std::string& field, unsigned index) const;

    std::map<std::string, unsigned> _ids;
    std::map<unsigned, std::map<unsigned, std::vector<std::string>>> _texts;
    std::map<unsigned, std::map<unsigned, std::vector<float>>> _values;
    std::string _file;
    std::string _root;
};

template <> bool DataBase::get<bool>(const std::string&, const std::string&, unsigned) const;
template <> int DataBase::get<int>(const std::string&, const std::string&, unsigned) const;
template <> unsigned DataBase::get<unsigned>(const std::string&, const std::string&, unsigned) const;
template <> float DataBase::get<float>(const std::string&, const std::string&, unsigned) const;
template <> std::string DataBase::get<std::string>(const std::string&, const std::string&, unsigned) const;

} // namespace sw
