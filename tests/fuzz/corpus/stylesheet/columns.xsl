<?xml version="1.0"?>
<xsl:stylesheet xmlns:xsl="http://www.w3.org/TR/WD-xsl" result-ns="">
<xsl:template match="/"><xsl:for-each select="//Body/Table/Column"><xsl:value-of select="ColumnName" />:<xsl:choose><xsl:when test=".[AllowNull $eq$ 'True' $and$ Type != 3]">null</xsl:when><xsl:otherwise>set</xsl:otherwise></xsl:choose>;</xsl:for-each><xsl:value-of select="//Property/FilePrefix" /></xsl:template>
</xsl:stylesheet>
====
<Body><Property><FilePrefix>kv</FilePrefix></Property><Table><TableName>T</TableName><Column><ColumnName>A</ColumnName><AllowNull>True</AllowNull><Type>3</Type></Column><Column><ColumnName>B</ColumnName><AllowNull>False</AllowNull></Column></Table></Body>
